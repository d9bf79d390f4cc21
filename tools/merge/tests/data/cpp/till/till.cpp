// A till: methods in and out of their class, overloads, a const method, an operator, a
// namespace function with a default argument, a static function, a switch without default, a
// try statement and a do loop whose body holds an if.
#include "till.h"

#include <cstdio>
#include <cstring>

namespace shop {

int Round(int cents, unsigned int step) {
  int rest = cents % static_cast<int>(step);
  if (rest * 2 >= static_cast<int>(step)) return cents - rest + static_cast<int>(step);
  return cents - rest;
}

void Till::Add(const char* code, int count) {
  for (int i = 0; i < count; i++) {
    if (std::strcmp(code, "tea") == 0)
      Add(120);
    else
      Add(250);
  }
}

}  // namespace shop

static int settle(shop::Till& till, int paid) {
  int due = shop::Round(till.Total());
  switch (paid > due ? 1 : paid == due ? 0 : -1) {
    case 1: return paid - due;
    case 0: return 0;
  }
  return -1;
}

int Parse(int code) {
  int r;
  try {
    if (code > 9) throw code;
    r = code;
  } catch (int) {
    r = 9;
  }
  if (r > 5) r = 5;
  return r;
}

int Odd(int n) {
  int i = 0, k = 0;
  do {
    if (i % 2 == 1) k++;
    i++;
  } while (i < n);
  return k;
}

int main() {
  shop::Till till;
  till.Add("tea", 2);
  till.Add("cake", 1);
  till.Add(3);
  shop::Till other;
  std::printf("%d %d %d\n", till.Total(), settle(till, 1000), till == other ? 1 : 0);
  std::printf("%d %d %d %d\n", Parse(7), Parse(12), Parse(3), Odd(4));
  return 0;
}
