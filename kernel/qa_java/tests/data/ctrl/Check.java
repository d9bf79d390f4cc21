class Check {
  void check(String s) {
    if (s.equals("q\""))
      System.exit(1);
    s.trim();
  }
}
