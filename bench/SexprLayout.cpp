/*
 * Each method here closes every list it opens, so the depth is the same after the call as before
 * it.
 */
#include "SexprLayout.h"

namespace zelvane::bench {

void SexprLayout::close() {
    // The depth drops before indenting, so that the bracket lines up with the line its open()
    // wrote.
    --depth_;
    indent();
    out_ += ")\n";
}

void SexprLayout::effects(std::string_view size, std::string_view justify, bool hide) {
    open("effects");
    open("font");
    leaf("size ", size, " ", size);
    close();
    if (!justify.empty()) leaf("justify ", justify);
    if (hide) leaf("hide yes");
    close();
}

void SexprLayout::property(std::string_view name, std::string_view value, std::string_view at,
                           bool hide, std::string_view justify) {
    open("property \"", name, "\" \"", value, "\"");
    leaf("at ", at);
    effects("1.27", justify, hide);
    close();
}

void SexprLayout::stroke(std::string_view width, std::string_view type) {
    open("stroke");
    leaf("width ", width);
    leaf("type ", type);
    close();
}

}  // namespace zelvane::bench
