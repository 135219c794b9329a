// The in-memory backend: components keep their properties, events run when a
// test shows, closes or clicks, and the open dialog asks the test's answer.
#include "ui/headless/Headless.h"

#include "ui/Backend.h"

namespace ui {

namespace {

std::function<std::optional<String>(const TOpenDialog&)>& DialogAnswer() {
  static std::function<std::optional<String>(const TOpenDialog&)> answer;
  return answer;
}

}  // namespace

namespace headless {

void SetDialogAnswer(std::function<std::optional<String>(const TOpenDialog&)> answer) {
  DialogAnswer() = std::move(answer);
}

}  // namespace headless

namespace detail {

void Changed(TControl&, What) {}

}  // namespace detail

void TForm::Show() {
  if (showing_ || closed_) return;
  visible_ = true;
  if (OnShow) OnShow(this);
  showing_ = true;
}

void TForm::Close() {
  if (closed_) return;
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  visible_ = false;
  showing_ = false;
  closed_ = true;
}

void TLabel::Repaint() {}

bool TOpenDialog::Execute() {
  if (!DialogAnswer()) return false;
  std::optional<String> chosen = DialogAnswer()(*this);
  if (!chosen) return false;
  fileName_ = *chosen;
  return true;
}

void TApplication::Initialize() {}

void TApplication::Run(TForm& mainForm) { mainForm.Show(); }

}  // namespace ui
