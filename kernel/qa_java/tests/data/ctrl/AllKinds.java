class AllKinds {
  int all(int[] p, Object lock) {
    int k = 0;
    outer:
    for (int i = 0; i < p.length; i++) {
      if (p[i] == 0) continue;
      if (p[i] < 0) break outer;
      switch (p[i]) {
        case 1: k++; break;
        case 2: if (k > 3) break;
        default: k--;
      }
    }
    while (k > 0) k--;
    block: {
      if (k == 1) break block;
      k = 2;
    }
    synchronized (lock) {
      k++;
    }
    try {
      if (k == 5) throw new IllegalStateException("k\"");
    } catch (IllegalStateException e) {
      k = 0;
    } finally {
      k++;
    }
    return k;
  }

}
