class Repeat {
  void count(int n) {
    int i = 0;
    do {
      i++;
    } while (i < n);
  }
}
