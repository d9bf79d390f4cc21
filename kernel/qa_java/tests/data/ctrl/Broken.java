class Broken {
  void broken(int k) {
    k = = 2;
    k = 3;
  }
}
