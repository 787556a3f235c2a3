#include "SexprTree.h"

namespace zelvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A node as the parse meets it, in file order, linked to its first item and next sibling.
struct Token {
    SexprNode node;
    std::size_t firstItem = 0, nextSibling = 0;  // 0: none (the root is no one's item)
    std::size_t itemCount = 0;
};

}  // namespace

// What a parse keeps from one file to the next.
struct SexprParser::Work {
    std::vector<Token> tokens;
    std::vector<std::size_t> lastItem;  // per token: its last item so far
    std::vector<SexprNode> nodes;
    std::vector<std::size_t> tokenOf;
};

namespace {

class Parser {
  public:
    Parser(std::string_view text, SexprParser::Work& work)
        : text_(text), tokens_(work.tokens), lastItem_(work.lastItem), work_(work) {
        tokens_.clear();
        lastItem_.clear();
    }

    bool run(std::string& error, std::size_t& errorLine);

  private:
    bool lists();
    bool atom(SexprNode& out);
    std::size_t add(const SexprNode& node, std::size_t parent);
    void levels() const;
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
    std::vector<Token>& tokens_;
    std::vector<std::size_t>& lastItem_;
    SexprParser::Work& work_;
    std::string error_;
    std::size_t errorAt_ = 0;
};

bool Parser::run(std::string& error, std::size_t& errorLine) {
    skipBlanks();
    bool ok = pos_ < text_.size() && text_[pos_] == '(' ? lists()
                                                        : fail(pos_, "the file is not one list");
    if (ok) {
        skipBlanks();
        if (pos_ < text_.size()) ok = fail(pos_, "bytes after the end of the list");
    }
    if (ok) {
        levels();
        return true;
    }
    error = error_;
    errorLine = 1;
    for (std::size_t i = 0; i < errorAt_ && i < text_.size(); ++i) {
        if (text_[i] == '\n' ||
            (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
            ++errorLine;
    }
    return false;
}

// Appends a token as the last item of `parent` (none for the root); returns its index.
std::size_t Parser::add(const SexprNode& node, std::size_t parent) {
    const std::size_t index = tokens_.size();
    tokens_.push_back({node, 0, 0, 0});
    lastItem_.push_back(0);
    if (index > 0) {
        Token& p = tokens_[parent];
        if (p.itemCount++ == 0)
            p.firstItem = index;
        else
            tokens_[lastItem_[parent]].nextSibling = index;
        lastItem_[parent] = index;
    }
    return index;
}

// The whole file's lists, with a stack of open ones instead of recursion, so that no file
// can exhaust the stack.
bool Parser::lists() {
    std::vector<std::size_t> open;
    SexprNode root;
    root.list = true;
    root.begin = pos_++;
    open.push_back(add(root, 0));
    while (!open.empty()) {
        skipBlanks();
        if (pos_ >= text_.size())
            return fail(tokens_[open.back()].node.begin, "a list is not closed");
        const char c = text_[pos_];
        if (c == ')') {
            tokens_[open.back()].node.end = ++pos_;
            open.pop_back();
            continue;
        }
        SexprNode item;
        if (c == '(') {
            item.list = true;
            item.begin = pos_++;
            open.push_back(add(item, open.back()));
        } else if (!atom(item)) {
            return false;
        } else {
            add(item, open.back());
        }
    }
    return true;
}

// Level by level: the items of each list are placed side by side at the end of the block,
// which is reserved whole, so no node moves once placed.
void Parser::levels() const {
    std::vector<SexprNode>& nodes = work_.nodes;
    std::vector<std::size_t>& tokenOf = work_.tokenOf;
    nodes.clear();
    tokenOf.clear();
    nodes.reserve(tokens_.size());
    tokenOf.reserve(tokens_.size());
    nodes.push_back(tokens_[0].node);
    tokenOf.push_back(0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Token& t = tokens_[tokenOf[i]];
        if (t.itemCount == 0) continue;
        const std::size_t first = nodes.size();
        for (std::size_t k = t.firstItem; k != 0; k = tokens_[k].nextSibling) {
            nodes.push_back(tokens_[k].node);
            tokenOf.push_back(k);
        }
        nodes[i].items = std::span<const SexprNode>(nodes.data() + first, t.itemCount);
    }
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

SexprParser::SexprParser() : work_(std::make_unique<Work>()) {}
SexprParser::~SexprParser() = default;

const SexprNode* SexprParser::parse(std::string_view text, std::string& error,
                                    std::size_t& errorLine) {
    if (!Parser(text, *work_).run(error, errorLine)) return nullptr;
    return &work_->nodes.front();
}

SexprTree SexprParser::take() {
    return SexprTree(std::move(work_->nodes));
}

std::optional<SexprTree> ParseSexpr(std::string_view text, std::string& error,
                                    std::size_t& errorLine) {
    SexprParser parser;
    if (!parser.parse(text, error, errorLine)) return std::nullopt;
    return parser.take();
}

bool LooksLikeSexprSchematic(std::string_view firstBytes) {
    return firstBytes.starts_with("(kicad_sch");
}

}  // namespace zelvane
