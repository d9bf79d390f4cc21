/* Decisions in the declarations at the head of a body and of a block, before their first
   statements. */
#include <stdio.h>

static int pick(int a, int b) {
  const int either = a || b;
  const int both = a && b;
  if (either && !both) {
    const int first = a || !b;
    if (first) return 1;
  }
  return both;
}

int main(int argc, char** argv) {
  (void)argv;
  printf("%d %d %d\n", pick(argc > 1, 0), pick(0, argc), pick(argc, argc));
  return 0;
}
