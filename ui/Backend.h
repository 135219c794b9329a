// What the shared component code asks of a backend. Internal to ui/.
#pragma once

#include "ui/Components.h"

namespace ui::detail {

enum class What { Bounds, Visible, Enabled, TabStop, Caption, Text, Color, Font, ReadOnly,
                  MaxLength, ImeOff, Checked, Table, Default, Cancel, Centered };

// A property of c changed; the backend updates c's window, if it has one.
void Changed(TControl& c, What what);

// Lets backend code outside the components reach their fields.
struct Access {
  static std::shared_ptr<void>& Peer(TControl& c) { return c.peer_; }
  static void SetPlace(TControl& c, Integer left, Integer top) { c.left_ = left; c.top_ = top; }
  static void SetSize(TControl& c, Integer w, Integer h) { c.width_ = w; c.height_ = h; }
  static void SetShowing(TForm& f, bool showing, bool closed) {
    f.showing_ = showing;
    f.visible_ = showing;
    f.closed_ = closed;
  }
  static void SetEditText(TEdit& e, String s) { e.text_ = std::move(s); }
  static void SetChecked(TCheckBox& c, bool v) { c.checked_ = v; }
  static Integer PanelColor(const TPanel& p) { return p.color_; }
};

}  // namespace ui::detail
