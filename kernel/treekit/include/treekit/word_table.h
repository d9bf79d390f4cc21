// A keyword or entry table in the layout Parser_SearchTable reads, built from a parser's token
// list: the words of one length back to back, in the order added (which must be ascending).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <treekit/scanner.h>

struct Parser_WordTable {
  std::vector<std::string> texts;
  std::vector<const char*> ptrs;
  std::vector<int> first;
  int longest = 0;

  void Add(const char* word, int code) {
    const int len = static_cast<int>(std::strlen(word));
    if (len > longest) {
      longest = len;
      texts.resize(len);
      first.resize(len, 0);
    }
    if (texts[len - 1].empty()) first[len - 1] = code - 1;
    texts[len - 1] += word;
  }
  void Finish() {
    ptrs.clear();
    for (auto& t : texts) ptrs.push_back(t.c_str());
  }
  // Code of yytext's word, or -1.
  int Search() const { return Parser_SearchTable(ptrs.data(), first.data(), longest); }
};
