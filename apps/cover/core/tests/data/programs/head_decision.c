/* Decisions in the declarations at the head of a body, before its first statement. */
#include <stdio.h>

static int pick(int a, int b) {
  const int either = a || b;
  const int both = a && b;
  if (either && !both) return 1;
  return both;
}

int main(int argc, char** argv) {
  (void)argv;
  printf("%d %d %d\n", pick(argc > 1, 0), pick(0, argc), pick(argc, argc));
  return 0;
}
