// Waiting in tests and measuring tools: until a condition holds or a time limit has passed.
#pragma once
#include <chrono>
#include <thread>

namespace kelvaro {

// Checks `voorwaarde` until it holds or maxMs milliseconds have passed, running
// `tussendoor()` between the checks (UI event processing, for instance). True when it held;
// at the limit it is checked once more.
template <class F, class T>
bool WachtTot(F&& voorwaarde, int maxMs, T&& tussendoor) {
  const auto eind = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  while (!voorwaarde()) {
    if (std::chrono::steady_clock::now() > eind) return voorwaarde();
    tussendoor();
  }
  return true;
}

// The same, sleeping a millisecond between the checks.
template <class F>
bool WachtTot(F&& voorwaarde, int maxMs = 20000) {
  return WachtTot(voorwaarde, maxMs, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

}  // namespace kelvaro
