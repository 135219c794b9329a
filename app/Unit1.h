// The main window: the table in a grid, the four cell margins, the
// right-align option, and OK / Cancel. OK lays the table out into the
// exchange file when the window closes; every close writes the settings file.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "table/TableImport.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"
#include "ui/Components.h"
#include "base/Types.h"

class TForm1 : public ui::TForm {
 public:
  // `exePath` is the executable's full path; the exchange file and the
  // settings file live beside it. Empty: the running executable.
  explicit TForm1(const String& exePath = String());
  ~TForm1() override;

  // --- components, parents before their children ---
  ui::TPanel Panel2;
  ui::TButton Button1;
  ui::TButton Button2;
  ui::TPanel Panel1;
  ui::TLabel Label1;
  ui::TLabel LabelM;
  ui::TButton Button3;
  ui::TEdit Edit1;
  ui::TButton Button4;
  ui::TGroupBox GroupBox1;
  ui::TLabel Label2;
  ui::TEdit Edit2;
  ui::TLabel Label3;
  ui::TEdit Edit3;
  ui::TLabel Label4;
  ui::TEdit Edit4;
  ui::TLabel Label5;
  ui::TEdit Edit5;
  ui::TStringGrid StringGrid1;
  ui::TCheckBox CheckBox1;
  ui::TMemo Memo1;
  ui::TOpenDialog OpenDialog1;
  // Added after the designed ones, so that their places and tab path stay:
  // replacing the selected table (never remembered), and the split settings.
  ui::TCheckBox CheckBox2;  // replace the selected table
  ui::TCheckBox CheckBox3;  // keep the old column widths
  ui::TGroupBox GroupBox2;  // split into parts
  ui::TLabel Label6;
  ui::TEdit Edit6;  // body rows of a part at most
  ui::TLabel Label7;
  ui::TEdit Edit7;  // paper mm a part takes at most
  ui::TLabel Label8;
  ui::TEdit Edit8;  // header rows
  ui::TLabel Label9;
  ui::TEdit Edit9;  // paper mm between parts

  // --- event handlers ---
  void FormShow(ui::TObject* Sender);
  void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
  void Button1Click(ui::TObject* Sender);  // OK
  void Button2Click(ui::TObject* Sender);  // Cancel
  void Button3Click(ui::TObject* Sender);  // choose a table file and import it
  void Button4Click(ui::TObject* Sender);  // import the clipboard's text

  // Rebuilds the grid from the lines of Memo1; `notes` (when given) hears
  // what the import dropped or guessed.
  void MemoToGrid(TableImportNotes* notes = nullptr);
  void OpenDatFile();  // window position, table file, margins, option
  void SaveDatFile();

  // The table as imported; the grid on screen shows the same cells.
  const TableGrid& Table() const { return Grid; }

  // The exchange object, from show until close.
  std::unique_ptr<TJGdata> JG;

 private:
  String DatFile;
  Boolean OKflag = false;
  String TeFile;
  Double mg1 = 0.0, mg2 = 0.0, mg3 = 0.0, mg4 = 0.0;
  Integer numr = 0;
  Integer splitRows = 0, headerRows = 0;
  Double splitHeight = 0.0, splitGap = 0.0;
  // Where OK puts the table: set when it replaces a table or splits one.
  std::optional<TablePlacement> place_;
  // The notes OK last showed before going ahead (see PlaceTable).
  String notesShown_;

  String exePath_;
  TableGrid Grid;
  // Why the exchange file could not be read at show; empty when it was read
  // or there was none. OK then leaves the file alone instead of drawing.
  String exchangeReadError_;

  // Reads the exchange file into a fresh JG; false when it exists but
  // cannot be read (exchangeReadError_ says why).
  bool ReadExchangeFile();
  // Works out where OK puts the table when it replaces or splits one; false,
  // with the reason in LabelM, when it cannot, and the first time there is
  // something the user should hear first (JG is then unchanged).
  bool PlaceTable();

  void ShowGrid();  // hands the imported table to StringGrid1
  void TableTooBig();  // an import ran out of memory: the empty grid, and why
  // After an import: the status label says what the import dropped or
  // guessed, or shows again what it said before when there is nothing.
  void ShowImportNotes(const TableImportNotes& notes);
  // The same for notes already in words (a spreadsheet's clipboard).
  void ShowNoteLines(const std::vector<String>& lines);
  bool showingNotes_ = false;
  String captionBeforeNotes_;
};

// The one main window.
extern TForm1* Form1;
// Folder of the running executable, trailing separator included.
extern String ExeDir;
