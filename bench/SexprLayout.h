#pragma once

#include <string>
#include <string_view>

namespace zelvane::bench {

// Appends S-expressions laid out as KiCad 8 and later write them: every list on a line of its
// own, one tab per level of nesting, a list with sub-lists closed by `)` on its own line,
// LF line ends. The caller passes each list's head with its atoms (quotes included).
class SexprLayout {
  public:
    // Appends to `out`, the first list `depth` levels in.
    explicit SexprLayout(std::string& out, int depth = 0) : out_(out), depth_(depth) {}

    // "(head…" on its own line; what follows is one level deeper until close().
    template <class... Parts>
    void open(const Parts&... parts) {
        indent();
        out_ += '(';
        (out_.append(parts), ...);
        out_ += '\n';
        ++depth_;
    }
    void close();
    // "(head…)" on its own line: a list without sub-lists.
    template <class... Parts>
    void leaf(const Parts&... parts) {
        indent();
        out_ += '(';
        (out_.append(parts), ...);
        out_ += ")\n";
    }

    // `(effects (font (size S S)) (justify J) (hide yes))`, the last two when given.
    void effects(std::string_view size, std::string_view justify, bool hide);
    // A property with its position and effects, as on a placed symbol, a sheet or a library
    // symbol; `at` holds "X Y ANGLE".
    void property(std::string_view name, std::string_view value, std::string_view at, bool hide,
                  std::string_view justify = {});
    // `(stroke (width W) (type T))`.
    void stroke(std::string_view width, std::string_view type);
    void uuid(std::string_view id) { leaf("uuid \"", id, "\""); }

    int depth() const { return depth_; }

  private:
    void indent() { out_.append(static_cast<std::size_t>(depth_), '\t'); }

    std::string& out_;
    int depth_;
};

// A quoted atom: "text" (the text needs no escapes).
inline std::string Quoted(std::string_view text) {
    std::string q = "\"";
    q.append(text);
    q += '"';
    return q;
}

// A length given in hundredths of a millimetre as KiCad writes it: 2540 gives "25.4",
// 2667 "26.67", 2500 "25".
inline std::string Millimetres(long hundredths) {
    std::string text = hundredths < 0 ? "-" : "";
    const long magnitude = hundredths < 0 ? -hundredths : hundredths;
    text += std::to_string(magnitude / 100);
    const long fraction = magnitude % 100;
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

}  // namespace zelvane::bench
