/* Exits with 1 from argument 5 up, as 5 clamps to 5 and both adds 1; 4 gives 5 and exits with 0. */
int atoi(const char* text);
int clamp(int v, int lo, int hi);
int both(int a, int b);

int main(int argc, char** argv) {
  int v = 0;
  if (argc > 1) v = atoi(argv[1]);
  return clamp(v, 0, 10) + both(v, v - 2) > 5;
}
