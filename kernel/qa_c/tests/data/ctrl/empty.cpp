// A function with an empty body: no parameters, statements or branches.
void f() {}
