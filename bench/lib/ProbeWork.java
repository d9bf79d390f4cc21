package app;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// The Java probe benchmark's workload: sorting, a word count and a small expression evaluator
// over generated text, so that calls, loops and branches of every kind run many times.
public class ProbeWork {
  private int seed;

  ProbeWork(int seed) { this.seed = seed; }

  int next(int bound) {
    seed = seed * 1103515245 + 12345;
    return (seed >>> 8) % bound;
  }

  static void mergeSort(int[] a, int[] tmp, int lo, int hi) {
    if (hi - lo < 2) return;
    int mid = (lo + hi) >>> 1;
    mergeSort(a, tmp, lo, mid);
    mergeSort(a, tmp, mid, hi);
    int i = lo, j = mid, k = lo;
    while (i < mid && j < hi) {
      if (a[i] <= a[j]) tmp[k++] = a[i++];
      else tmp[k++] = a[j++];
    }
    while (i < mid) tmp[k++] = a[i++];
    while (j < hi) tmp[k++] = a[j++];
    for (k = lo; k < hi; k++) a[k] = tmp[k];
  }

  String word() {
    StringBuilder b = new StringBuilder();
    int n = 1 + next(6);
    for (int i = 0; i < n; i++) b.append((char) ('a' + next(8)));
    return b.toString();
  }

  static Map<String, Integer> count(List<String> words) {
    Map<String, Integer> counts = new HashMap<>();
    for (String w : words) {
      Integer c = counts.get(w);
      counts.put(w, c == null ? 1 : c + 1);
    }
    return counts;
  }

  // Evaluates sums and products of digits, "2+3*4", left to right with precedence.
  static int eval(String e) {
    int sum = 0, term = 1;
    for (int i = 0; i < e.length(); i++) {
      char c = e.charAt(i);
      if (c >= '0' && c <= '9') {
        term *= c - '0';
      } else if (c == '+') {
        sum += term;
        term = 1;
      } else if (c != '*') {
        throw new IllegalArgumentException("bad character " + c);
      }
    }
    return sum + term;
  }

  String expression() {
    StringBuilder b = new StringBuilder();
    int n = 1 + next(5);
    for (int i = 0; i < n; i++) {
      if (i > 0) b.append(next(2) == 0 ? '+' : '*');
      b.append((char) ('0' + next(10)));
    }
    return b.toString();
  }

  public static void main(String[] args) {
    int rounds = args.length > 0 ? Integer.parseInt(args[0]) : 20;
    ProbeWork w = new ProbeWork(7);
    long check = 0;
    for (int r = 0; r < rounds; r++) {
      int[] a = new int[2000];
      for (int i = 0; i < a.length; i++) a[i] = w.next(100000);
      mergeSort(a, new int[a.length], 0, a.length);
      check += a[a.length / 2];
      List<String> words = new ArrayList<>();
      for (int i = 0; i < 2000; i++) words.add(w.word());
      check += count(words).size();
      for (int i = 0; i < 1000; i++) {
        try {
          check += eval(w.expression());
        } catch (IllegalArgumentException e) {
          check--;
        }
      }
    }
    System.out.println(check);
  }
}
