class Steps {
  int sum(int a, int b) {
    int s = a;
    s += b;
    s *= 2;
    return s;
  }
}
