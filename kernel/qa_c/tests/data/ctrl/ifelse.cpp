// Returns 1 for positive x, otherwise 2, so zero gives 2.
int pick(int x) {
  if (x > 0)
    x = 1;
  else
    x = 2;
  return x;
}
