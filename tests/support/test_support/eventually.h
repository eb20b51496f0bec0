// Waiting for another process: the condition is checked every 10 ms until it
// holds or the time limit (wall-clock) has passed.
#pragma once
#include <chrono>
#include <functional>

// True as soon as the condition holds; false when it still does not after
// the limit.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(10));
