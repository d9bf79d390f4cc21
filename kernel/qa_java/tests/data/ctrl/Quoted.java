class Quoted {
  void say() {
    hello();
  }
}
