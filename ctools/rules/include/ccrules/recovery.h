// Crash recovery: a SIGSEGV or SIGILL inside a guarded call comes back to the guard as the
// signal number instead of ending the process. Guards nest.
#pragma once

#include <csetjmp>
#include <utility>

struct norms_recovery {
  sigjmp_buf env;
  norms_recovery* saved = nullptr;
};
// The innermost guard; none outside every guard.
extern norms_recovery* norms_recovery_point;

// Installs norms_on_signal for SIGSEGV and SIGILL, keeping the handlers installed before it
// (they are called for a crash outside every guard).
void norms_catch_signals();
void norms_on_signal(int sig);

// Runs f under a guard: 0 when it returned, else the signal that interrupted it. The guard
// that was current before is restored on both paths.
template <class F>
int norms_guarded(F&& f) {
  norms_recovery point;
  point.saved = norms_recovery_point;
  // The signal mask is not saved: norms_on_signal runs with SA_NODEFER and an empty sa_mask, so
  // the jump back leaves the mask as the crash found it, and saving it costs a system call at
  // every guard (one per rule command).
  int sig = sigsetjmp(point.env, 0);
  if (sig == 0) {
    norms_recovery_point = &point;
    std::forward<F>(f)();
  }
  norms_recovery_point = point.saved;
  return sig;
}
