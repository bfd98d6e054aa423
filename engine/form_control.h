#pragma once

namespace velmora {

// The controls of the entry form that the correction and the form model talk about.
enum class FormControl { RxxFld, RyyFld, RxyFld, RdFld, RdText };

}  // namespace velmora
