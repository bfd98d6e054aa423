#pragma once

#include <string>
#include <string_view>

#include "engine/form_control.h"

namespace velmora {

// What the entry form needs from the window that hosts it.
class FormView {
  public:
    virtual std::string GetText(FormControl field) = 0;
    virtual void SetText(FormControl control, std::string_view text) = 0;
    virtual void SetVisible(FormControl control, bool visible) = 0;
    virtual void SetFocus(FormControl field) = 0;
    // Modal: returns only once the user has dismissed the message.
    virtual void ShowMessage(std::string_view text) = 0;
    virtual void Beep() = 0;

  protected:
    ~FormView() = default;
};

}  // namespace velmora
