package b;

import a.Circle;
import a.Shape;
import java.util.*;

class Main {
  public static void main(String[] args) throws java.io.IOException {
    List<Shape> shapes = new ArrayList<Shape>();
    Shape s = (Shape) new Circle(2);
    Class<?> k = Circle.class;
    try {
      System.out.println(s.area());
    } catch (RuntimeException e) {
      throw e;
    }
  }
}
