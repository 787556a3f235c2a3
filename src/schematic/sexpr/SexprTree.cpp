#include "SexprTree.h"

namespace zelvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<SexprNode> run(std::string& error, std::size_t& errorLine);

  private:
    bool list(SexprNode& out);
    bool atom(SexprNode& out);
    void skipBlanks() {
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    }
    bool fail(std::size_t at, std::string what) {
        if (error_.empty()) {
            error_ = std::move(what);
            errorAt_ = at;
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
    std::size_t errorAt_ = 0;
};

std::optional<SexprNode> Parser::run(std::string& error, std::size_t& errorLine) {
    SexprNode root;
    skipBlanks();
    bool ok = pos_ < text_.size() && text_[pos_] == '(' ? list(root)
                                                        : fail(pos_, "the file is not one list");
    if (ok) {
        skipBlanks();
        if (pos_ < text_.size()) ok = fail(pos_, "bytes after the end of the list");
    }
    if (ok) return root;
    error = error_;
    errorLine = 1;
    for (std::size_t i = 0; i < errorAt_ && i < text_.size(); ++i) {
        if (text_[i] == '\n' ||
            (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
            ++errorLine;
    }
    return std::nullopt;
}

// A list's items, iteratively deep: a stack of open lists instead of recursion, so that no
// file can exhaust the stack.
bool Parser::list(SexprNode& out) {
    std::vector<SexprNode*> open;
    out.list = true;
    out.begin = pos_++;
    open.push_back(&out);
    while (!open.empty()) {
        skipBlanks();
        if (pos_ >= text_.size()) return fail(open.back()->begin, "a list is not closed");
        const char c = text_[pos_];
        if (c == ')') {
            open.back()->end = ++pos_;
            open.pop_back();
            continue;
        }
        SexprNode& item = open.back()->items.emplace_back();
        if (c == '(') {
            item.list = true;
            item.begin = pos_++;
            open.push_back(&item);
        } else if (!atom(item)) {
            return false;
        }
    }
    return true;
}

bool Parser::atom(SexprNode& out) {
    out.begin = pos_;
    if (text_[pos_] == '"') {
        out.quoted = true;
        for (++pos_; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '\\') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n' && text_[pos_ + 1] != '\r')
                    ++pos_;
                continue;
            }
            if (c == '\n' || c == '\r') break;
            if (c == '"') {
                out.end = ++pos_;
                return true;
            }
        }
        return fail(out.begin, "a quoted text is not closed on its line");
    }
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '(' &&
           text_[pos_] != ')' && text_[pos_] != '"') {
        const auto byte = static_cast<unsigned char>(text_[pos_]);
        if (byte < 0x20 || byte == 0x7F) return fail(pos_, "a byte that no schematic holds");
        ++pos_;
    }
    out.end = pos_;
    if (out.end == out.begin) return fail(pos_, "a byte that no schematic holds");
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const SexprNode* SexprNode::child(std::string_view text, std::string_view name) const {
    for (const SexprNode& item : items)
        if (item.list && item.head(text) == name) return &item;
    return nullptr;
}

std::string DecodeSexprText(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\' || i + 1 == raw.size()) {
            out.push_back(c);
            continue;
        }
        const char e = raw[++i];
        switch (e) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case 'x': {
                int value = 0, digits = 0;
                while (digits < 2 && i + 1 < raw.size() && HexValue(raw[i + 1]) >= 0) {
                    value = value * 16 + HexValue(raw[++i]);
                    ++digits;
                }
                out.push_back(digits == 0 ? 'x' : static_cast<char>(value));
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0', digits = 1;
                    while (digits < 3 && i + 1 < raw.size() && raw[i + 1] >= '0' &&
                           raw[i + 1] <= '7') {
                        value = value * 8 + (raw[++i] - '0');
                        ++digits;
                    }
                    out.push_back(static_cast<char>(value));
                } else {
                    out.push_back('\\');
                    out.push_back(e);
                }
        }
    }
    return out;
}

std::string EncodeSexprText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::optional<SexprNode> ParseSexpr(std::string_view text, std::string& error,
                                    std::size_t& errorLine) {
    return Parser(text).run(error, errorLine);
}

bool LooksLikeSexprSchematic(std::string_view firstBytes) {
    return firstBytes.starts_with("(kicad_sch");
}

}  // namespace zelvane
