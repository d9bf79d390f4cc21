/* Functions the report tests' runs reach in part. */
int clamp(int v, int lo, int hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

int both(int a, int b) {
  if (a > 0 && b > 0) return 1;
  return 0;
}

int never(int x) {
  while (x > 0) x--;
  return x;
}
