// Built-in preprocessor (-nocccp): conditional compilation, #include search, #line and line
// markers, #assert/#unassert, #define/#undef, the macro table and macro expansion on request
// of the lexer, and the #if expression evaluator.
//
// The preprocessor reads its characters through the input layer (stack of files and macro
// texts, give-back, comments and line joining), which it reaches through cpp_input_layer. The
// directive handlers are called by the lexer after it has read the directive word; they read
// the rest of the directive line but leave its new-line unread.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ccfront/prepro.h"

// Marker characters inside macro texts and expansions.
enum : int {
  CPP_NO_EXPAND = 1,         // before a name that is not expanded again (see cpp_expand_call)
  CPP_END_OF_EXPANSION = 2,  // ends every expansion text; reading it pops the expansion stack
  CPP_ARG_END = 3,           // lowers the argument-text depth
  CPP_ARG_BEGIN = 4,         // raises the argument-text depth
  CPP_STRINGIZE = 28,        // in a macro body: the next parameter as a string literal
  CPP_PARAM = 127,           // in a macro body: followed by the 1-based parameter number
  CPP_GLUE = 253,            // in a macro body: glue the next parameter to the text before it
};

// Kinds of macro records.
enum : int {
  CPP_OBJECT_LIKE = -1,
  CPP_SPECIAL_LINE = -2,
  CPP_SPECIAL_FILE = -3,
};

// What the preprocessor needs from the input layer. The layer of the front end implements it;
// cpp_text_input below is a complete one of our own (used for the tests and for cpp_run).
struct cpp_input_layer {
  virtual ~cpp_input_layer() = default;
  // Next character after trigraphs, comments and line joining; 0 at the end of all input.
  virtual int getc() = 0;
  // Puts a character in front of the input.
  virtual void ungetc(int ch) = 0;
  // Puts a text in front of the input, read again in order.
  virtual void push_back_text(const std::string& text) = 0;
  // Pushes an opened file as a new input entry (the layer owns the stream from then on).
  virtual void push_file(std::FILE* stream, const std::string& name) = 0;
  // Pushes a macro text that holds `expansions` expansions (given back to the recursion
  // counter through cpp_release_expansions when the entry ends).
  virtual void push_macro_text(const std::string& text, const std::string& macro_name,
                               int expansions) = 0;
  // Line of the nearest file entry; setting it changes that entry's count.
  virtual int current_line() const = 0;
  virtual void set_current_line(int line) = 0;
  // Name of the nearest file entry (the path it was opened under).
  virtual std::string file_entry_name() const = 0;
  // Number of file entries (the source and the includes open inside it).
  virtual int file_depth() const = 0;
  // The line-marker name of the nearest file entry, or its name when it has none.
  virtual std::string current_file_name() const = 0;
  virtual void set_line_marker_name(const std::string& name) = 0;
  // True when the top entry is a macro text (or there is no input).
  virtual bool in_macro_text() const = 0;
  // True while an input entry of the macro of that name is still being read.
  virtual bool macro_text_active(const std::string& name) const = 0;
  // True when the text of the macro of that name ended while the current token was read (the
  // token was its last, or the last of a text that such a text gave): the macro is still being
  // replaced.
  virtual bool macro_text_ended_in_token(const std::string& name) const {
    (void)name;
    return false;
  }
  // Depth of inserted argument text (raised by CPP_ARG_BEGIN, lowered by CPP_ARG_END).
  virtual int arg_depth() const = 0;
  // Drops every macro-text entry above the nearest file entry.
  virtual void skip_macro_texts() = 0;
  // While on, '/' starts no comment (literals of #if, #line and macro arguments).
  virtual void set_literal(bool on) = 0;
  // Tells the lexer that the current file or line may have changed.
  virtual void mark_resync() = 0;
};

// Input layer in use (not owned). Must be set before any handler runs.
void cpp_set_input(cpp_input_layer* input);
cpp_input_layer* cpp_input();

// ---- Switches set by the dialect selection (they stay set for the process) ----
void cpp_enable_ansi(int on);
int cpp_ansi();
void cpp_set_slash_paths(int on);

// ---- Macro table ----
struct cpp_macro {
  std::string name;
  int kind = CPP_OBJECT_LIKE;       // parameter count (0 or more), or one of the kinds above
  bool variadic = false;            // the last parameter is "..." (__VA_ARGS__)
  std::optional<std::string> body;  // encoded body; none for the special macros
};

// Removes a macro of that name and, unless only removing, enters and returns a new record
// (parameter count 0, no body).
cpp_macro* cpp_define_macro(const char* name, int remove_only);
cpp_macro* cpp_lookup_macro(const char* name);
void cpp_free_macros();
// __LINE__, __FILE__, __DATE__ ("%h %e %Y") and __TIME__ ("%T").
void cpp_define_builtins();
// Parses a definition "name(params) body" or "name body" as a source #define line holds it:
// the body is encoded (parameters, # and ##) and the macro entered. Yields 0 on bad syntax.
int cpp_define_from_text(const std::string& text);
// Encodes a macro body against its parameter names: a parameter becomes CPP_PARAM and its
// number, "#param" CPP_STRINGIZE before it, "## param" CPP_GLUE before it.
std::string cpp_encode_body(const std::string& body, const std::vector<std::string>& params);

// ---- Options and the default-options file ----
// -D name[=value], -U name, -I dir, -S sizes ('-' or '/', either case).
void cpp_options(const std::vector<std::string>& args);
int cpp_def_define(const char* name, const char* body, int count);
int cpp_def_include_dir(const char* directory);
int cpp_def_assert(const char* text);
const std::vector<std::string>& cpp_include_dirs();

// ---- Directive handlers (declared in prepro.h; the lexer has read the word) ----
// The handlers read the rest of the directive line and leave its new-line unread;
// cpp_end_directive skips what is left of the line and empties the expansion stack.
// cpp_do_if takes 1 for #if, 2 for #ifdef, 3 for #ifndef.
enum : int { CPP_KIND_IF = 1, CPP_KIND_IFDEF = 2, CPP_KIND_IFNDEF = 3 };

// ---- Conditional state ----
int cpp_skipping();
int cpp_if_depth();

// ---- #if expressions ----
// Evaluates an #if expression text (macros expanded first); yields its truth. Messages go to
// the message layer at the current position.
bool cpp_eval_condition(const std::string& text);
// Sizes for sizeof in #if (char, short, int, long, float, double, function pointer, void).
void cpp_reset_sizes();

// ---- Assertions ----
bool cpp_assertion_holds(const std::string& text);

// ---- Macro expansion at the lexer's request ----
struct cpp_call {
  bool object_like = true;
  std::vector<std::string> args;  // the argument texts of a function-like call
};
// cpp_is_macro_call (prepro.h): whether the name is a macro (a function-like one only when
// '(' follows, new-lines skipped).
// Expands the name: pushes its text as a macro-text entry and an expansion-stack entry.
// Nothing when the name is not to be expanded. cpp_expand_macro_call (prepro.h) is the same
// with the result as an argument vector.
std::optional<cpp_call> cpp_expand_call(const char* name);
// Expands every macro of a line of text (as #if and #include read it).
std::string cpp_expand_text(const std::string& text);
// Expansion stack and recursion counter.
void cpp_expansion_push();
int cpp_recursion_count();

// ---- Definition capture (copying #define lines to the instrumented copy) ----
// Output that receives "#define ..." and "#undef ..." lines; none turns copying off.
void cpp_set_macro_output(std::FILE* out);
// The input layer hands every raw character to cpp_capture_char while cpp_capturing() is on.

// ---- Life cycle ----
// cpp_builtin_reset (prepro.h), between files: conditional state, expansion stack, capture,
// macro table, include directories and assertions go back to their empty state; switches and
// sizes stay.

// ---- A complete input layer of our own ----
// Files, macro texts and a give-back stack; trigraphs (ANSI), comments, line joining, line
// counting. Comment counting and the marker comments of an outside preprocessor's output are
// not part of it.
class cpp_text_input final : public cpp_input_layer {
 public:
  cpp_text_input();
  ~cpp_text_input() override;
  cpp_text_input(const cpp_text_input&) = delete;
  cpp_text_input& operator=(const cpp_text_input&) = delete;

  // Opens a source file as the first entry; false when it cannot be opened.
  bool open(const std::string& path);
  // Pushes a text as if it were a file of that name.
  void push_string(const std::string& text, const std::string& name);

  int getc() override;
  // Whether the character getc returned last was marked CPP_NO_EXPAND.
  bool last_not_expanded() const { return no_expand_; }
  void ungetc(int ch) override;
  void push_back_text(const std::string& text) override;
  void push_file(std::FILE* stream, const std::string& name) override;
  void push_macro_text(const std::string& text, const std::string& macro_name,
                       int expansions) override;
  int current_line() const override;
  void set_current_line(int line) override;
  std::string file_entry_name() const override;
  int file_depth() const override;
  std::string current_file_name() const override;
  void set_line_marker_name(const std::string& name) override;
  bool in_macro_text() const override;
  bool macro_text_active(const std::string& name) const override;
  int arg_depth() const override { return arg_depth_; }
  void skip_macro_texts() override;
  void set_literal(bool on) override { literal_ = on; }
  void mark_resync() override { resync_ = true; }

  // True (and cleared) when the current file or line may have changed.
  bool take_resync();
  // Number of input entries.
  size_t depth() const { return entries_.size(); }

 private:
  struct entry;
  int raw_read();
  void raw_unget(int ch);
  void pop_entry();
  entry* nearest_file();
  const entry* nearest_file() const;

  std::vector<std::unique_ptr<entry>> entries_;
  bool literal_ = false;
  bool resync_ = false;
  int arg_depth_ = 0;
  bool no_expand_ = false;
};

// Preprocesses one source file with the built-in preprocessor and writes the result as text:
// directives done, macros expanded, comments removed, with line markers ("# <line> \"<file>\"")
// wherever the position jumps. Yields false when the source cannot be opened.
bool cpp_run(const std::string& source, std::string& out);
