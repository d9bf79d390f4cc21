// MC/DC: condition trees, condition numbering, the vector chains under short-circuit evaluation,
// the decision descriptions and the condition probe text.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "analyzer/instrument.h"
#include "analyzer/session.h"
#include "platform/asan.h"

namespace {

// With -inst every operand gets two trees that are dropped a few reductions later: freed nodes
// wait in this list and come back with the storage of their texts. Freed nodes are poisoned for
// the address sanitizer, so a tree used after its release is still caught.
class cond_node_pool {
 public:
  cond_node_pool() = default;
  // The pool owns the waiting nodes, so a copy would delete them a second time.
  cond_node_pool(const cond_node_pool&) = delete;
  cond_node_pool& operator=(const cond_node_pool&) = delete;
  ~cond_node_pool() {
    for (cond_node* node : free_) {
      // Deleting a node runs the destructors of its texts and chains, which read it, so the poison
      // has to come off first.
      plat::AsanUnpoison(node, sizeof(cond_node));
      delete node;
    }
  }

  // A reused node arrives as give_back left it: a leaf without children or text. cond_leaf sets
  // only the text and relies on that.
  cond_node* take() {
    if (free_.empty()) return new cond_node;
    cond_node* node = free_.back();
    free_.pop_back();
    plat::AsanUnpoison(node, sizeof(cond_node));
    return node;
  }

  // The caller must not touch the node afterwards or give it back twice. Children are only
  // unlinked here, so they must have been released before.
  void give_back(cond_node* node) {
    node->kind = COND_LEAF;
    node->left = node->right = nullptr;
    node->index = -1;
    node->true_chain.clear();
    node->false_chain.clear();
    // Short texts keep their storage; a long one would hold memory for as long as the node waits.
    keep_small(node->text);
    keep_small(node->span);
    free_.push_back(node);
    // Poisoning comes last, because the resets above still write to the node.
    plat::AsanPoison(node, sizeof(cond_node));
  }

 private:
  static constexpr std::size_t kKeptText = 256;
  static void keep_small(std::string& s) {
    // Capacity counts, not length: a string that once grew to 300 characters is released even if
    // it now holds 5. clear() would keep that storage.
    if (s.capacity() > kKeptText)
      std::string().swap(s);
    else
      s.clear();
  }
  std::vector<cond_node*> free_;
};

cond_node_pool& node_pool() {
  static cond_node_pool pool;
  return pool;
}

}  // namespace

cond_node* cond_leaf(std::string_view text) {
  cond_node* node = node_pool().take();
  node->text.assign(text);
  return node;
}

cond_node* cond_leaf(const char* text) { return cond_leaf(std::string_view(text ? text : "")); }

// The new node takes over both subtrees, and cond_tree_free on it releases them too. For COND_NOT
// only the left one is used.
cond_node* cond_op(int kind, cond_node* left, cond_node* right) {
  cond_node* node = node_pool().take();
  node->kind = kind;
  node->left = left;
  node->right = right;
  return node;
}

void cond_tree_free(cond_node* node) {
  if (!node) return;
  // The children go first, since give_back clears the links to them. A subtree must hang under one
  // parent only, or it would be given back twice.
  cond_tree_free(node->left);
  cond_tree_free(node->right);
  node_pool().give_back(node);
}

// Each && and || brings its own parentheses, so grouping does not depend on precedence. A negated
// pair reads " !(a && b)", with a leading space.
std::string cond_tree_text(const cond_node* node) {
  if (!node) return "";
  switch (node->kind) {
    case COND_AND:
      return "(" + cond_tree_text(node->left) + " && " + cond_tree_text(node->right) + ")";
    case COND_OR:
      return "(" + cond_tree_text(node->left) + " || " + cond_tree_text(node->right) + ")";
    case COND_NOT: return " !" + cond_tree_text(node->left);
    default: return node->text;
  }
}

namespace {

// Leaves are numbered from left to right, the order in which C evaluates them. The index is the
// leaf's place in every vector.
void number_leaves(cond_node* node, int* next) {
  if (!node) return;
  if (node->kind == COND_LEAF) {
    node->index = (*next)++;
    return;
  }
  number_leaves(node->left, next);
  number_leaves(node->right, next);
}

// Every combination in order, the enumeration reversed (the last combination first).
mcdc_chain product(const mcdc_chain& p, const mcdc_chain& q) {
  mcdc_chain out;
  for (const auto& a : p)
    for (const auto& b : q) {
      mcdc_vector v(a.size());
      // The values work as bit masks: 2 is true, 1 is false and 15 is not evaluated. The two sides
      // hold different leaves, so 15 & 2 gives 2 and a set value survives.
      for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<unsigned char>(a[i] & b[i]);
      out.push_back(std::move(v));
    }
  std::reverse(out.begin(), out.end());
  return out;
}

mcdc_chain chain_union(const mcdc_chain& p, const mcdc_chain& q) {
  mcdc_chain out(p);
  out.insert(out.end(), q.begin(), q.end());
  std::reverse(out.begin(), out.end());
  return out;
}

mcdc_chain reversed(const mcdc_chain& p) { return mcdc_chain(p.rbegin(), p.rend()); }

// Builds both chains from the leaves up and needs leaves already numbered below n. For a && b,
// true is "11"; false is "10" and "0-", where the dash says that b was not evaluated.
void chains(cond_node* node, int n) {
  node->true_chain.clear();
  node->false_chain.clear();
  switch (node->kind) {
    case COND_LEAF: {
      mcdc_vector t(static_cast<size_t>(n), 15), f(static_cast<size_t>(n), 15);
      t[static_cast<size_t>(node->index)] = 2;
      f[static_cast<size_t>(node->index)] = 1;
      node->true_chain.push_back(std::move(t));
      node->false_chain.push_back(std::move(f));
      break;
    }
    case COND_AND:
      chains(node->left, n);
      chains(node->right, n);
      node->true_chain = product(node->left->true_chain, node->right->true_chain);
      node->false_chain = chain_union(node->left->false_chain,
                                      product(node->left->true_chain, node->right->false_chain));
      break;
    case COND_OR:
      chains(node->left, n);
      chains(node->right, n);
      // Mirrors the case above: either the left side is true and the right is not evaluated, or
      // the left is false and the right true.
      node->true_chain = chain_union(node->left->true_chain,
                                     product(node->left->false_chain, node->right->true_chain));
      node->false_chain = product(node->left->false_chain, node->right->false_chain);
      break;
    case COND_NOT:
      chains(node->left, n);
      // Negation swaps the outcomes of the operand; the conditions in the vectors keep their
      // values.
      node->true_chain = reversed(node->left->false_chain);
      node->false_chain = reversed(node->left->true_chain);
      break;
  }
}

std::string vector_text(const mcdc_vector& v) {
  std::string s;
  for (unsigned char c : v) s.push_back(c == 2 ? '1' : c == 1 ? '0' : '-');
  return s;
}

// Walks in the same order as number_leaves, so the first text belongs to the first place in each
// vector.
void leaf_texts(const cond_node* node, std::vector<std::string>* out) {
  if (!node) return;
  if (node->kind == COND_LEAF) {
    out->push_back(node->text);
    return;
  }
  leaf_texts(node->left, out);
  leaf_texts(node->right, out);
}

// Keeps the real && and || between the leaf probes, so short-circuit evaluation stays as in the
// source. Leaves are counted here and not read from index, so the tree need not have been
// numbered.
void probe_tree(const cond_node* node, int nesting, int* leaf, std::string* out) {
  if (!node) return;
  switch (node->kind) {
    case COND_AND:
    case COND_OR:
      *out += " (";
      probe_tree(node->left, nesting, leaf, out);
      *out += node->kind == COND_AND ? " && " : " || ";
      probe_tree(node->right, nesting, leaf, out);
      *out += ")";
      break;
    case COND_NOT:
      *out += " ! ";
      probe_tree(node->left, nesting, leaf, out);
      break;
    default:
      *out += "KVT_EVAL_0(" + std::to_string(nesting) + ", " + std::to_string((*leaf)++) + ", " +
              node->text + ")";
  }
}

}  // namespace

// Numbers the leaves and fills the chains, which must happen before the chains are read. A single
// condition gives 1; a null tree gives 0.
int mcdc_conditions(cond_node* tree) {
  if (!tree) return 0;
  int n = 0;
  number_leaves(tree, &n);
  chains(tree, n);
  return n;
}

std::string mcdc_chain_text(const mcdc_chain& chain) {
  std::string s = std::to_string(chain.size());
  for (const auto& v : chain) s += ":" + vector_text(v);
  return s;
}

// The result stands inside a quoted string whose fields are separated by colons. A colon in the
// text therefore gets two backslashes, of which one is left when the literal is read.
std::string mcdc_text_escaped(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '"')
      s += "\\\"";
    else if (c == '\\')
      s += "\\\\";
    else if (c == ':')
      s += "\\\\:";
    else
      s.push_back(c);
  }
  return s;
}

mcdc_function_state& mcdc_state() { return cc_default_session().inst.mcdc; }

int mcdc_write_decision(std::string& descriptions, const char* component, int number,
                        cond_node* tree, int line, int listing) {
  (void)component;
  mcdc_function_state& st = mcdc_state();
  int n = mcdc_conditions(tree);
  st.largest = std::max(st.largest, n);
  int decision = st.decisions + 1;

  std::string vectors =
      mcdc_chain_text(tree->true_chain) + ":" + mcdc_chain_text(tree->false_chain);
  // The true vectors come before the false ones, and the running number goes on over all decisions
  // of the function.
  for (int outcome : {1, 0}) {
    const mcdc_chain& chain = outcome ? tree->true_chain : tree->false_chain;
    for (const auto& v : chain)
      st.entries.push_back(
          {static_cast<int>(st.entries.size()), line, decision, n, outcome, vector_text(v)});
  }

  std::string entry = descriptions.empty() ? "\n{1, " : ",\n{1, ";
  entry += std::to_string(number) + ", \"" + std::to_string(decision) + ":" + std::to_string(line) +
           ":" + std::to_string(listing) + ":" + std::to_string(n) + ":";
  std::vector<std::string> leaves;
  leaf_texts(tree, &leaves);
  for (const auto& leaf : leaves) entry += mcdc_text_escaped(leaf) + ":";
  entry += vectors + ":";
  // The text of && and || already has parentheses; a leaf or a negation gets them here, so a
  // becomes "(a)".
  bool logical = tree->kind == COND_AND || tree->kind == COND_OR;
  if (!logical) entry += "(";
  entry += mcdc_text_escaped(cond_tree_text(tree));
  entry += logical ? "\"}" : ")\"}";
  descriptions += entry;
  ++st.decisions;
  return n;
}

// Raises the nesting level by one and leaves it raised, so a decision inside this one gets the
// next level. For a && b the text is "KVT_CM_0(1,f,3,12,4,2,1, (KVT_EVAL_0(1, 0, a) &&
// KVT_EVAL_0(1, 1, b))) ".
std::string mcdc_probe_text(const char* component, int number, const cond_node* expanded, int line,
                            int listing, int conditions, int decision) {
  mcdc_function_state& st = mcdc_state();
  ++st.nesting;
  st.deepest = std::max(st.deepest, st.nesting);
  std::string s = "KVT_CM_0(" + std::to_string(st.nesting) + "," + (component ? component : "") +
                  "," + std::to_string(number) + "," + std::to_string(line) + "," +
                  std::to_string(listing) + "," + std::to_string(conditions) + "," +
                  std::to_string(decision) + ",";
  int leaf = 0;
  probe_tree(expanded, st.nesting, &leaf, &s);
  s += ") ";
  return s;
}

std::string mcdc_component_entry(bool first, int number, const char* display_name) {
  return std::string(first ? "\n{" : ",\n{") + std::to_string(number) + ", \"" +
         (display_name ? display_name : "") + "\"}";
}

std::string& mcdc_descriptions() { return cc_default_session().inst.descriptions; }
