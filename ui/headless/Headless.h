// The in-memory backend's hooks, for tests only.
#pragma once

#include <functional>
#include <optional>

#include "ui/Components.h"

namespace ui::headless {

// Answers the next TOpenDialog::Execute calls: return a path to choose it, nullopt to
// cancel. Without an answer every Execute is cancelled.
void SetDialogAnswer(std::function<std::optional<String>(const TOpenDialog&)> answer);

}  // namespace ui::headless
