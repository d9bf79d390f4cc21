/*
 * Turns a SIGSEGV or SIGILL into a jump back to the guard in norms_recovery_point, handing it the
 * signal number; with no guard set, the signal goes to the handler installed before, or to the
 * default action.
 */
#include "ccrules/recovery.h"

#include <csignal>

norms_recovery* norms_recovery_point = nullptr;

namespace {

struct sigaction g_previous_segv {};
struct sigaction g_previous_ill {};
bool g_installed = false;

void install(int sig, struct sigaction* previous) {
  struct sigaction sa {};
  sa.sa_handler = norms_on_signal;
  sigemptyset(&sa.sa_mask);
  // The handler may be entered again after a jump back to a guard.
  sa.sa_flags = SA_NODEFER;
  sigaction(sig, &sa, previous);
}

}  // namespace

void norms_catch_signals() {
  // A second install would save norms_on_signal itself as the previous handler, and the fallback
  // would then call itself.
  if (g_installed) return;
  g_installed = true;
  install(SIGSEGV, &g_previous_segv);
  install(SIGILL, &g_previous_ill);
}

void norms_on_signal(int sig) {
  struct sigaction ignored {};
  install(sig, &ignored);
  if (norms_recovery_point) siglongjmp(norms_recovery_point->env, sig);
  const struct sigaction& previous = sig == SIGSEGV ? g_previous_segv : g_previous_ill;
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
    previous.sa_handler(sig);
    return;
  }
  signal(sig, SIG_DFL);
  raise(sig);
}
