#pragma once

#include <string_view>

#include "engine/form_control.h"
#include "engine/form_view.h"

namespace velmora {

// The entry form's three actions. It keeps no state: everything lives in the view's controls.
class EntryForm {
  public:
    explicit EntryForm(FormView& view) : view_(view) {}

    void Compute();
    void Clear();
    // True when the key is rejected (after a beep) and must not reach the field. Only the code of
    // the key text's first character counts; an empty key text counts as code 0.
    bool FilterKey(FormControl field, std::string_view key);

  private:
    FormView& view_;
};

}  // namespace velmora
