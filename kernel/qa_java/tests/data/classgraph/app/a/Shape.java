package a;

public interface Shape {
  double area();
}
