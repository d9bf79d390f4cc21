/*
 * Checks how errors travel from CError::Flush to the context in _VgxCurrentErrorCtx, and who owns
 * them on the way. The buffer context keeps copies in order of arrival; the file context writes
 * the text straight out. Installed swaps the global for one scope, so tests can nest contexts and
 * leave the global as they found it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "nubbase/error.h"
#include "test_support.h"

namespace {

// Installs a context for the life of the object, as programs do.
class Installed {
 public:
  // The old context is saved before the global is overwritten; nested objects restore in reverse
  // order.
  explicit Installed(CErrorContext* context) : saved_(_VgxCurrentErrorCtx) {
    _VgxCurrentErrorCtx = context;
  }
  ~Installed() { _VgxCurrentErrorCtx = saved_; }

 private:
  CErrorContext* saved_;
};

std::vector<std::u16string> Texts(const CBufferErrorContext& context) {
  std::vector<std::u16string> out;
  for (void* pos = context.GetFirstErrorPosition(); pos;)
    out.push_back(context.GetNextError(pos)->GetText());
  return out;
}

TEST(Error, FlushWithoutAContextDoesNothing) {
  Installed none(nullptr);
  CError error(u"x\n");
  error.Flush();
  EXPECT_EQ(error.GetText(), u"x\n");
  EXPECT_TRUE(CError(nullptr).GetText().empty());
}

TEST(Error, BufferKeepsCopiesInOrder) {
  CBufferErrorContext buffer;
  {
    Installed installed(&buffer);
    auto* error = new CError(u"a\n");
    error->Flush();
    delete error;  // the buffered copy stays
    *(&buffer) << u"b\n";
  }
  EXPECT_EQ(Texts(buffer), (std::vector<std::u16string>{u"a\n", u"b\n"}));
  // Text sent with << becomes an error in the buffer but is not counted as flushed, hence 1 here
  // against 2 below.
  EXPECT_EQ(buffer.GetFlushedCount(), 1);
  EXPECT_EQ(buffer.GetErrorCount(), 2);

  // Nested installation: the innermost context receives everything.
  CBufferErrorContext inner;
  {
    Installed outer(&buffer);
    {
      Installed in(&inner);
      CError(u"c").Flush();
    }
    CError(u"d").Flush();
  }
  EXPECT_EQ(Texts(inner), (std::vector<std::u16string>{u"c"}));
  EXPECT_EQ(Texts(buffer), (std::vector<std::u16string>{u"a\n", u"b\n", u"d"}));
}

TEST(Error, MapUnlinkAndOwnership) {
  CBufferErrorContext buffer;
  CError a(u"1"), b(u"2"), c(u"3");
  // These errors are on the stack and the buffer destroys what it holds, so it has to hold copies;
  // that is also why first can be deleted below.
  buffer << &a;
  buffer << &b;
  buffer << &c;
  struct Calls {
    int count = 0;
  } calls;
  auto seventhOnSecond = [](CError* e, void* data) -> long {
    ++static_cast<Calls*>(data)->count;
    return e->GetText() == u"2" ? 7 : 0;
  };
  // MapErrors stops at the first nonzero answer and returns it: error 1 gives 0, error 2 gives 7,
  // and error 3 is not visited, so the count is 2.
  EXPECT_EQ(buffer.MapErrors(seventhOnSecond, &calls), 7);
  EXPECT_EQ(calls.count, 2);
  CBufferErrorContext empty;
  EXPECT_EQ(empty.MapErrors(seventhOnSecond, &calls), 0);

  void* pos = buffer.GetFirstErrorPosition();
  CError* first = buffer.GetNextError(pos);
  buffer.UnlinkError(first);
  EXPECT_FALSE(buffer.ErrorPresent(first));
  EXPECT_EQ(buffer.GetErrorCount(), 2);
  delete first;  // unlinked errors are the caller's again
  // A linked error belongs to the context, which destroys it.
  buffer.LinkError(new CError(u"4"));
  EXPECT_EQ(Texts(buffer), (std::vector<std::u16string>{u"2", u"3", u"4"}));
}

TEST(Error, FileContextWritesAtOnce) {
  nubtest::ScratchDir scratch;
  const std::string path = scratch.Path() + "/errors.txt";
  {
    CFileErrorContext file(SString(path.c_str()));
    ASSERT_TRUE(file.IsOpen());
    Installed installed(&file);
    CError(u"one \u00e9\n").Flush();
    file << u"two";
    // The file is read while the context is still open, so the bytes must have left the stream's
    // buffer already.
    EXPECT_EQ(nubtest::ReadFile(path), "one \xC3\xA9\ntwo");
    EXPECT_EQ(file.GetFlushedCount(), 1);
  }
  EXPECT_EQ(nubtest::ReadFile(path), "one \xC3\xA9\ntwo");

  // A context on a stream it did not open leaves it open.
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  {
    CFileErrorContext onStream(stream);
    onStream << u"a";
  }
  EXPECT_GE(std::fputs("b", stream), 0);
  std::rewind(stream);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, stream), 2u);
  EXPECT_STREQ(text, "ab");
  std::fclose(stream);

  // A file that cannot be opened gives a context that writes nothing.
  CFileErrorContext nowhere(SString((scratch.Path() + "/no/such/dir/x").c_str()));
  EXPECT_FALSE(nowhere.IsOpen());
  CError e(u"lost");
  nowhere.FlushError(&e);
  // The flush is counted even though there is nowhere to write.
  EXPECT_EQ(nowhere.GetFlushedCount(), 1);
}

}  // namespace
