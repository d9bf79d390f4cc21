package a;

import java.io.Serializable;

public class Circle implements Shape, Serializable {
  private double r;

  public Circle(double r) { this.r = r; }

  public double area() { return Math.PI * r * r; }

  static class Unit extends Circle {
    Unit() { super(1); }
  }
}
