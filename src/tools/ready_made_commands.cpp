// The user command sets a new user starts with: what a programmer on Linux reaches for first.
#include "tools/user_commands.h"

namespace qv {

namespace {

// gcc and make write "file:line:column: message"; "-fdiagnostics-plain-output" keeps gcc to
// those lines, without source excerpts and colours.
constexpr const char* kGccRule = "%n:%l:*";
constexpr const char* kPythonRule = "*File \"%n\", line %l";
constexpr const char* kBashRule = "%n: line %l:*";

TUserExecKey Captured(const char* hint, const char* program, const char* params, const char* rule) {
  TUserExecKey k;
  k.Hint = hint;
  k.ExecCommand = program;
  k.Params = params;
  // Each command starts in the file's folder, so relative names in the tool's output are read
  // against that folder.
  k.StartDir = "%p";
  k.CaptureOutput = true;
  k.ParserRule = rule;
  return k;
}

TUserExecSet CompilerSet(const char* extensions, const char* compiler, const char* compileHint) {
  TUserExecSet s;
  s.Extensions = extensions;
  const std::string flags = std::string("-Wall -g -fdiagnostics-plain-output");
  // "%F" is the name without extension and "%f" the name: for /w/hello.c the compile runs in /w/
  // as gcc ... -o "hello" hello.c.
  s.Keys[0] = Captured(compileHint, compiler, (flags + " -o \"%F\" %f").c_str(), kGccRule);
  // "%p%F" is the built program's full name, /w/hello for /w/hello.c; an empty rule reads no file
  // names from its output.
  s.Keys[1] = Captured("Run the program", "%p%F", "", "");
  s.Keys[1].SaveMode = 2;
  s.Keys[2] = Captured("Make", "make", "", kGccRule);
  s.Keys[2].SaveMode = 1;
  s.Keys[3] = Captured("Check syntax", compiler, (flags + " -fsyntax-only %f").c_str(), kGccRule);
  return s;
}

}  // namespace

std::vector<TUserExecSet> ReadyMadeUserCommands() {
  std::vector<TUserExecSet> sets;
  sets.push_back(CompilerSet("c,h", "gcc", "Compile with gcc"));
  sets.push_back(CompilerSet("cpp,cc,cxx,c++,hpp,hh,hxx", "g++", "Compile with g++"));

  TUserExecSet py;
  py.Extensions = "py,pyw";
  py.Keys[0] = Captured("Run with Python", "python3", "-u %n", kPythonRule);
  py.Keys[1] = Captured("Check syntax", "python3", "-m py_compile %n", kPythonRule);
  sets.push_back(py);

  TUserExecSet sh;
  sh.Extensions = "sh,bash";
  sh.Keys[0] = Captured("Run with bash", "bash", "%n", kBashRule);
  sh.Keys[1] = Captured("Check syntax", "bash", "-n %n", kBashRule);
  sets.push_back(sh);

  TUserExecSet mk;
  mk.Extensions = "mk,mak";
  // "-f %f" runs make with the opened file itself as the make file, started in its folder.
  mk.Keys[0] = Captured("Make", "make", "-f %f", kGccRule);
  sets.push_back(mk);
  return sets;
}

}  // namespace qv
