#pragma once
// What every reader of the program must withstand, as one function per
// reader shared by the fuzz targets and by the corpus replay that runs in
// every build: the bytes are read, committed into a fresh start-up state, one
// projection runs, the state must hold only finite numbers, and a project
// saved from it (and from a committed import as it stands) must open with no
// note and save again to the same bytes.
#include <string>
#include <string_view>
#include <vector>

namespace scl::fuzz {

enum class Reader {
  ProjectFile,   // ".scl"
  FieldList,     // the field-list text itself
  Profile,       // "scalora.dat"
  RecentList,    // "saved.dat"
  Des,           // ".des"
  Rop,           // ".ROP"
  Html,          // projection page
  PasteDow,      // pasted projection text
  PasteOwn,      // text pasted from our own report
};

struct ReaderInfo {
  Reader reader;
  const char* name;  // also the corpus folder's name
};
const std::vector<ReaderInfo>& AllReaders();

// The first broken rule, or the empty text when the input was handled
// soundly (taken, or refused with a message).
std::string CheckReader(Reader reader, std::string_view bytes);

}  // namespace scl::fuzz
