/*
 * Holds the subcommands, their options and the exit codes as tables, and derives from them what
 * the parser accepts, the terminal help and the Markdown tables. A command finds its entry with
 * FindCommand, passes it through Known to ParseArgs, and prints CommandHelp from the same entry,
 * so an option added here is accepted and documented at once. Acting on it is still up to the
 * command's own code. The tables hold message keys, which are looked up when a text is built.
 * Nothing changes the tables after they are set up.
 */
#include "cli/CommandTable.h"

#include <algorithm>

#include "util/Messages.h"

namespace cli {

namespace {

// Options that several commands share take the same help everywhere.
const OptionSpec kAnsiCodePage{"--ansi-codepage", "NAME", "cli.opt.ansi-codepage"};

// An option with nullptr as its value is a flag; one with a placeholder such as "PATH" takes a
// value. The order here is the order in the help and in the Markdown tables. "--help" is not
// listed, because ParseArgs accepts it for each command by itself.
const std::vector<CommandSpec> kCommands = {
    {"draw",
     "--exchange PATH --table PATH|- [options]",
     "cli.cmd.draw",
     "cli.about.draw",
     {
         {"--exchange", "PATH", "cli.opt.draw.exchange"},
         {"--new", nullptr, "cli.opt.draw.new"},
         {"--table", "PATH|-", "cli.opt.draw.table"},
         {"--sheet", "NAME", "workbook.opt.sheet"},
         {"--margins", "T,B,L,R", "cli.opt.draw.margins"},
         {"--right-align", nullptr, "cli.opt.draw.right-align"},
         {"--out", "PATH|-", "cli.opt.draw.out"},
         kAnsiCodePage,
         {"--replace", nullptr, "replace.opt.replace"},
         {"--keep-widths", nullptr, "replace.opt.keep-widths"},
         {"--split-rows", "N", "split.opt.rows"},
         {"--split-height", "MM", "split.opt.height"},
         {"--header-rows", "K", "split.opt.header-rows"},
         {"--split-gap", "MM", "split.opt.gap"},
     }},
    {"preview",
     "--exchange PATH --svg PATH|- [--host PATH] [--cells]",
     "cli.cmd.preview",
     "cli.about.preview",
     {
         {"--exchange", "PATH", "cli.opt.preview.exchange"},
         {"--svg", "PATH|-", "cli.opt.preview.svg"},
         {"--host", "PATH", "cli.opt.preview.host"},
         {"--cells", nullptr, "cli.opt.preview.cells"},
         kAnsiCodePage,
     }},
    {"extract",
     "--exchange PATH [--out PATH|-] [--format csv|tsv] [options]",
     "cli.cmd.extract",
     "cli.about.extract",
     {
         {"--exchange", "PATH", "cli.opt.extract.exchange"},
         {"--out", "PATH|-", "cli.opt.extract.out"},
         {"--format", "csv|tsv|xlsx", "cli.opt.extract.format"},
         {"--encoding", "utf8|ansi", "cli.opt.extract.encoding"},
         {"--clipboard", nullptr, "cli.opt.extract.clipboard"},
         {"--all", nullptr, "cli.opt.extract.all"},
         kAnsiCodePage,
     }},
    {"rewrite",
     "--exchange PATH [--out PATH|-]",
     "cli.cmd.rewrite",
     "cli.about.rewrite",
     {
         {"--exchange", "PATH", "cli.opt.rewrite.exchange"},
         {"--out", "PATH|-", "cli.opt.rewrite.out"},
         kAnsiCodePage,
     }},
    {"rewritep",
     "--exchange PATH [--out PATH|-]",
     "cli.cmd.rewritep",
     "cli.about.rewritep",
     {
         {"--exchange", "PATH", "cli.opt.rewrite.exchange"},
         {"--out", "PATH|-", "cli.opt.rewrite.out"},
         kAnsiCodePage,
     }},
};

const std::vector<ExitCodeSpec> kExitCodes = {
    {0, "cli.exit.0"},
    {1, "cli.exit.1"},
    {2, "cli.exit.2"},
};

// Display width of UTF-8 text on a terminal: East Asian characters take two
// columns. Only the option column is measured, which is ASCII, and the
// Japanese help, which is indented as a block, so a rough rule does.
size_t Columns(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    // Bytes of the form 10xxxxxx continue a character and are skipped. A lead byte from 0xE0 up
    // starts a sequence of three or four bytes and counts as two columns: "é" (C3 A9) gives 1, "あ"
    // (E3 81 82) gives 2.
    if ((c & 0xC0) != 0x80) n += c >= 0xE0 ? 2 : 1;
  }
  return n;
}

// Appends `text` indented: the first line after `lead`, the others under it.
void AppendIndented(std::string& out, const std::string& lead, size_t column,
                    const std::string& text) {
  out += lead;
  const size_t used = Columns(lead);
  // A lead that reaches the column would touch the text, so the text starts on the next line. With
  // column 26 a lead of 25 still fits with one space between, while one of 26 does not.
  if (used >= column) {
    out += '\n';
    out.append(column, ' ');
  } else {
    out.append(column - used, ' ');
  }
  for (char c : text) {
    out += c;
    // Indents after each line break, so a text should not end in one: that would leave a line of
    // nothing but spaces.
    if (c == '\n') out.append(column, ' ');
  }
  out += '\n';
}

void AppendExitCodes(std::string& out) {
  out += msg::Utf8("cli.help.exit-codes");
  out += '\n';
  for (const ExitCodeSpec& e : kExitCodes) {
    // "  0" is three columns wide, so column 5 leaves two spaces before the text. A code of three
    // digits would push its text to the next line.
    AppendIndented(out, "  " + std::to_string(e.code), 5, msg::Utf8(e.key));
  }
}

}  // namespace

const std::vector<ExitCodeSpec>& ExitCodes() { return kExitCodes; }

const std::vector<CommandSpec>& Commands() { return kCommands; }

// The match is exact, without abbreviations. The pointer leads into kCommands and stays good for
// the whole run; an unknown name gives nullptr.
const CommandSpec* FindCommand(std::string_view name) {
  auto it = std::find_if(kCommands.begin(), kCommands.end(),
                         [&](const CommandSpec& c) { return name == c.name; });
  return it == kCommands.end() ? nullptr : &*it;
}

// Sorts the options by whether they have a placeholder, which decides if ParseArgs takes the next
// argument as a value or refuses "=VALUE".
KnownOptions Known(const CommandSpec& spec) {
  KnownOptions known;
  for (const OptionSpec& o : spec.options) {
    (o.value ? known.valued : known.flags).push_back(o.name);
  }
  return known;
}

std::string OverviewHelp() {
  std::string out = msg::Utf8("cli.help.usage") + " q362cli COMMAND [options]\n";
  out += "       q362cli COMMAND --help\n";
  out += "       q362cli --version\n\n";
  out += msg::Utf8("cli.about.q362cli") + "\n\n";
  out += msg::Utf8("cli.help.commands") + "\n";
  for (const CommandSpec& c : kCommands) {
    // The longest name, "rewritep", takes 10 columns with its indent, so column 13 leaves three
    // spaces after it.
    AppendIndented(out, std::string("  ") + c.name, 13, msg::Utf8(c.summaryKey));
  }
  out += '\n';
  AppendExitCodes(out);
  return out;
}

std::string CommandHelp(const CommandSpec& spec) {
  std::string out =
      msg::Utf8("cli.help.usage") + " q362cli " + spec.name + " " + spec.usage + "\n\n";
  out += msg::Utf8(spec.descriptionKey) + "\n\n";
  out += msg::Utf8("cli.help.options") + "\n";
  size_t column = 0;
  for (const OptionSpec& o : spec.options) {
    // Has to match the lead built in the second loop: two spaces, the name and, for a valued
    // option, one space and the placeholder. "  --ansi-codepage NAME" gives 2 + 15 + 1 + 4 = 22.
    const size_t width = 2 + std::string_view(o.name).size() +
                         (o.value ? 1 + std::string_view(o.value).size() : 0);
    column = std::max(column, width);
  }
  // Two spaces follow the widest lead, but the column stops at 26 so that one long option does not
  // squeeze the help texts. For draw the widest lead is 22, which gives 24; a lead of 30 would get
  // column 26 and its text on the next line.
  column = std::min<size_t>(column + 2, 26);
  for (const OptionSpec& o : spec.options) {
    std::string lead = std::string("  ") + o.name;
    if (o.value) lead += std::string(" ") + o.value;
    AppendIndented(out, lead, column, msg::Utf8(o.helpKey));
  }
  out += '\n';
  AppendExitCodes(out);
  return out;
}

// Returns one table per command in the order of kCommands, then the exit codes as the last one, so
// a caller that picks tables by position depends on that order.
std::vector<std::string> MarkdownTables() {
  // Help texts keep their line breaks for the terminal; a table cell is one line.
  auto oneLine = [](std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n') {
        out += text[i];
        continue;
      }
      // A Japanese sentence runs on without a space; English words need one.
      const bool wide = i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0x80 &&
                        i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80;
      // The break vanishes only between two bytes from 0x80 up, which belong to non-ASCII
      // characters. "one\ntwo" becomes "one two", and a break at the start or end of the text
      // becomes a space.
      if (!wide) out += ' ';
    }
    return out;
  };
  std::vector<std::string> tables;
  for (const CommandSpec& c : kCommands) {
    std::string t = "| `q362cli " + std::string(c.name) + "` " + msg::Utf8("cli.doc.option") +
                    " | " + msg::Utf8("cli.doc.meaning") + " |\n|---|---|\n";
    for (const OptionSpec& o : c.options) {
      std::string name = o.name;
      if (o.value) name += std::string(" ") + o.value;
      // A | inside a table cell would end the cell.
      std::string escaped;
      for (char ch : name) {
        // The placeholder "PATH|-" comes out as "PATH\|-".
        if (ch == '|') escaped += '\\';
        escaped += ch;
      }
      t += "| `" + escaped + "` | " + oneLine(msg::Utf8(o.helpKey)) + " |\n";
    }
    tables.push_back(t);
  }
  std::string t = "| " + msg::Utf8("cli.doc.exit-code") + " | " + msg::Utf8("cli.doc.meaning") +
                  " |\n|---|---|\n";
  for (const ExitCodeSpec& e : kExitCodes) {
    t += "| " + std::to_string(e.code) + " | " + oneLine(msg::Utf8(e.key)) + " |\n";
  }
  tables.push_back(t);
  return tables;
}

}  // namespace cli
