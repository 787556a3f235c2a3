/*
 * Writes and reads rows of delimiter-separated text. Writing appends one row at a time and quotes
 * only the cells that NeedsQuotes picks out. Reading is a single pass: the loop in run hands each
 * cell to a quoted or a plain parser, which leaves the shared position at the delimiter, the line
 * end or the end of the text, so that run alone decides whether the row goes on. A malformed
 * quoted cell stops the pass, and the table then still holds the rows read up to there.
 */
#include "DelimitedText.h"

namespace zelvane {

namespace {

bool NeedsQuotes(std::string_view cell, const DelimitedFormat& format) {
    // At the start of a text a reader takes these bytes for a byte order mark.
    if (cell.starts_with("\xEF\xBB\xBF")) return true;
    // Without a branch per byte: most cells need no quotes and are read to their end.
    bool special = false;
    for (char c : cell) special |= (c == format.delimiter) | (c == '\n') | (c == '\r');
    if (special) return true;
    // With a comma, 5" is written as "5""". With a tab it stays as it is, because plainCell takes
    // an inner quote literally; only a leading quote would send the reader to quotedCell.
    if (format.delimiter == ',') return cell.find('"') != std::string_view::npos;
    return !cell.empty() && cell.front() == '"';
}

// Reads text row by row; each method leaves pos_ behind what it took.
class DelimitedReader {
  public:
    DelimitedReader(std::string_view text, char delimiter) : text_(text), delim_(delimiter) {}
    bool run(DelimitedTable& table, std::string& error);

  private:
    // Reads the byte at pos_ without a bounds test, so callers check pos_ against the size first.
    bool atLineEnd() const { return text_[pos_] == '\n' || text_[pos_] == '\r'; }
    void skipLineEnd();
    bool quotedCell(std::string& cell, std::string& error);
    void plainCell(std::string& cell);
    std::string where() const { return "line " + std::to_string(line_) + ": "; }

    std::string_view text_;
    char delim_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

void DelimitedReader::skipLineEnd() {
    if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
}

bool DelimitedReader::quotedCell(std::string& cell, std::string& error) {
    // line_ moves on over breaks inside the cell, so the opening line is kept for the message
    // about a missing closing quote.
    const std::size_t startLine = line_;
    ++pos_;  // the opening quote
    for (;;) {
        const std::size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos) {
            error = "line " + std::to_string(startLine) + ": a quoted cell is not closed";
            return false;
        }
        // Counts the breaks inside the quoted piece. A CR directly followed by LF is passed over
        // and its LF counted, so CR LF adds one line, not two.
        for (std::size_t i = pos_; i < quote; ++i)
            if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 == quote || text_[i + 1] != '\n')))
                ++line_;
        cell.append(text_.substr(pos_, quote - pos_));
        pos_ = quote + 1;
        // A doubled quote stands for one quote and the cell goes on: "a""b" is collected as a,
        // then a quote, then b.
        if (pos_ < text_.size() && text_[pos_] == '"') {
            cell += '"';
            ++pos_;
            continue;
        }
        if (pos_ < text_.size() && text_[pos_] != delim_ && !atLineEnd()) {
            error = where() + "text after the closing quote of a cell";
            return false;
        }
        return true;
    }
}

void DelimitedReader::plainCell(std::string& cell) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != delim_ && !atLineEnd()) ++pos_;
    cell.assign(text_.substr(start, pos_ - start));
}

bool DelimitedReader::run(DelimitedTable& table, std::string& error) {
    table = {};
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    while (pos_ < text_.size()) {
        table.lines.push_back(line_);
        std::vector<std::string>& row = table.rows.emplace_back();
        for (;;) {
            std::string& cell = row.emplace_back();
            if (pos_ < text_.size() && text_[pos_] == '"') {
                if (!quotedCell(cell, error)) return false;
            } else {
                plainCell(cell);
            }
            // A delimiter always opens another cell, even at the end of the text: "a," gives the
            // two cells "a" and "".
            if (pos_ < text_.size() && text_[pos_] == delim_) {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size()) skipLineEnd();
            break;
        }
    }
    return true;
}

}  // namespace

void AppendDelimitedRow(std::string& out, const std::vector<std::string_view>& cells,
                        const DelimitedFormat& format) {
    bool first = true;
    for (std::string_view cell : cells) {
        if (!first) out += format.delimiter;
        first = false;
        if (!NeedsQuotes(cell, format)) {
            out.append(cell);
            continue;
        }
        out += '"';
        for (char c : cell) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out.append(format.lineEnd);
}

bool ReadDelimited(std::string_view text, char delimiter, DelimitedTable& table,
                   std::string& error) {
    return DelimitedReader(text, delimiter).run(table, error);
}

}  // namespace zelvane
