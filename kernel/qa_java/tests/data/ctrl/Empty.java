class Empty {
  void run() {
  }
}
