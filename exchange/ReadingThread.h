// The exchange file read on two threads: the lines are split and their
// numbers converted on a second thread while this one applies them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"

// The parsing reading of `fn` (or of the bytes `kept` from the first reading)
// on a second thread, with `room` reserved in the lists and `startOver`
// called where a failed read is tried again. False when the file could not be
// read, `parsed` then telling whether the object had pieces of it; nullopt
// when no thread could be started.
std::optional<bool> ParseOnThread(TJGdata& g, const TJGdata::Room& room,
                                  const std::function<void()>& startOver, const String& fn,
                                  const std::string* kept, platform::FileError& err,
                                  bool& parsed);

// Whether a test asked for every file to be read in batches
// (jww_testing::ReadInBatchesOf).
bool ReadInBatches();
