// Returns the index of the first zero, or -1; the goto leaves the loop early.
int find(int* a, int n) {
  int i;
  for (i = 0; i < n; i++)
    if (a[i] == 0) goto found;
  return -1;
found:
  return i;
}
