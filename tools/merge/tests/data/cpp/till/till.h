// A till's lines and their prices.
#ifndef TILL_H
#define TILL_H

namespace shop {

// Rounds to the nearest multiple of step, halves up: by 5, 122 gives 120 and 123 gives 125. step
// must not be 0.
int Round(int cents, unsigned int step = 5);

class Till {
 public:
  Till() : total_(0) {}
  ~Till() { total_ = 0; }
  void Add(int cents) { total_ += cents; }
  void Add(const char* code, int count);
  int Total() const { return total_; }
  bool operator==(const Till& other) const { return total_ == other.total_; }

 private:
  int total_;
};

}  // namespace shop

#endif
