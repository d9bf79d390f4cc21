class Kinds {
  int kind(int v) {
    int k = 0;
    switch (v) {
      case 1:
      case 2:
        k = 1;
        break;
      case 3:
        k = 2;
    }
    return k;
  }
}
