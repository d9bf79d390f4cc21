package shop;

import java.util.List;

public class Till {
  private int total;

  static class Line {
    int price(List<String> names, int[] counts) {
      int sum = 0;
      for (int c : counts) sum += c;
      return sum + names.size();
    }
  }

  void add(int v) { total += v; } void add(String v) { total += v.length(); }

  // Nor are an enum's.
  enum Coin {
    PENNY;
    int cents() { return 1; }
  }

  static int turns(int n) {
    int i = 0;
    do {
      i++;
    } while (i < n);
    return i;
  }

  // The synchronized block is no branch of the project's graph: the if's branches are 2 and 3.
  synchronized int settle(int limit) {
    synchronized (this) {
      total++;
    }
    if (total > limit) {
      return limit;
    }
    return total;
  }

  static int parse(String s) {
    int r;
    try {
      if (s.isEmpty()) return -1;
      r = Integer.parseInt(s);
    } catch (NumberFormatException e) {
      r = 9;
    }
    if (r > 5) r = 5;
    return r;
  }

  static int odd(int n) {
    int i = 0, k = 0;
    do {
      if (i % 2 == 1) k++;
      i++;
    } while (i < n);
    return k;
  }

  public static void main(String[] args) {
    final Till till = new Till();
    // An anonymous class's methods are no components of the project.
    Runnable r = new Runnable() {
      public void run() {
        if (till.total >= 0) till.add(2);
      }
    };
    r.run();
    till.add("abc");
    till.add(Coin.PENNY.cents());
    int n = new Line().price(java.util.Arrays.asList("a"), new int[] {1, 2});
    System.out.println(n + " " + till.settle(100) + " " + till.settle(3) + " " + turns(3));
    System.out.println(parse("7") + " " + parse("x") + " " + odd(4));
    System.out.println(parse("") + " " + parse("3"));
  }
}
