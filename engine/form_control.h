#pragma once

#include <string_view>

namespace velmora {

// The controls of the entry form that the correction and the form model talk about.
enum class FormControl { RxxFld, RyyFld, RxyFld, RdFld, RdText };

// The name the window gives the control.
constexpr std::string_view ControlName(FormControl control) {
    switch (control) {
        case FormControl::RxxFld:
            return "RxxFld";
        case FormControl::RyyFld:
            return "RyyFld";
        case FormControl::RxyFld:
            return "RxyFld";
        case FormControl::RdFld:
            return "RdFld";
        case FormControl::RdText:
            return "RdText";
    }
    return "";
}

}  // namespace velmora
