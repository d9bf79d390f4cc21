// Waiting on a display: the event loop runs while the tests wait for the server, ffmpeg or the
// media player.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace caseform::test {

// Runs the event loop until done() holds; false when milliseconds passed first.
template <typename F>
bool RunUntil(F done, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Runs the event loop for a while; the milliseconds it took.
inline int64_t RunFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  RunUntil([&] { return clock.elapsed() >= milliseconds; }, milliseconds + 1000);
  return clock.elapsed();
}

// Runs steps inside the application's own loop (QApplication::exec), as the program runs them:
// what Qt does only there, such as quitting when the last window closes, happens as for a user.
inline void RunInMainLoop(const std::function<void()>& steps) {
  QTimer::singleShot(0, [&steps] {
    steps();
    QCoreApplication::exit(0);
  });
  QApplication::exec();
}

}  // namespace caseform::test
