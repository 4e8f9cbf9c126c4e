/* quirvane_api.h: what a Quirvane plug-in exports and the host functions it may call.

   A plug-in is a shared library plugins/<folder>/plg<name>.so below the program folder. It
   exports the four plg functions with C linkage; the host calls them on the user-interface
   thread. The qv functions are exported by the program itself: link the plug-in without them
   (they are resolved when the host loads it) and call them only on that thread, from inside
   one of the plg functions or from the plug-in's own window events.

   Conventions:
   - Booleans are int32_t: -1 for true or success, 0 for false or failure.
   - Strings handed in are zero-terminated; the host copies them before it returns.
   - String getters take (buffer, size): size is the buffer's size in bytes with the terminating
     zero. The host copies at most size - 1 characters and a zero byte, and returns the number of
     characters before the first zero byte. It writes nothing and returns 0 when buffer is NULL,
     size is 1 or less, the text is empty, or the document, index or page does not exist.
     Every getter has a ...Len function giving the full length (no terminator), or -1 when the
     document, index or page does not exist. To read a whole text: n = ...Len(); allocate n + 1
     bytes; call the getter with size n + 1.
   - Documents are the active one (ActiveEd) or named by their 0-based tab index.
   - Offsets count each line break as two characters (CR LF); texts are lines joined by CR LF.
   - A window is a pointer to the plug-in's QWidget.
*/
#ifndef QUIRVANE_API_H
#define QUIRVANE_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QV_EXPORT __attribute__((visibility("default")))
#else
#define QV_EXPORT
#endif

/* ---- exported by the plug-in ---- */

/* Called first after loading: the plug-in's Id, to pass to the tab functions. */
QV_EXPORT void plgSetId(int32_t id);
/* Called after plgSetId, and whenever the user asks to show the plug-in: show your window. */
QV_EXPORT void plgShow(void);
/* Called after plgShow while loading: your window (QWidget*); NULL is reported as an error. */
QV_EXPORT void* plgGetWinHandle(void);
/* Called before the library is unloaded: delete your window and release everything. */
QV_EXPORT void plgWinFree(void);

/* ---- the active document: text and selection ---- */

int32_t qvGetActiveEdTextLen(void);                    /* length of the whole text, or -1 */
int32_t qvGetActiveEdText(char* buffer, int32_t size); /* the whole text */
void qvSetActiveEdText(const char* text);              /* replaces the whole text */
int32_t qvGetActiveEdSelLen(void);                     /* length of the selected text, or -1 */
int32_t qvGetActiveEdSelText(char* buffer, int32_t size); /* the selected text */
void qvSetActiveEdSelText(const char* text);           /* replaces the selection (or inserts at the caret), one undo step */
int32_t qvGetActiveEdSelStart(void);                   /* selection start offset (the caret when none), or -1 */
int32_t qvGetActiveEdSelEnd(void);                     /* selection end offset (the caret when none), or -1 */
int32_t qvSetActiveEdSelStart(int32_t offset);         /* moves the caret there, empty selection */
int32_t qvSetActiveEdSelEnd(int32_t offset);           /* selection from its start to the offset */
void qvActiveEdRemoveSel(void);                        /* empties the selection, caret to its start */
void qvGetActiveEdBlockBegin(int32_t* charAndLine);    /* writes -1,-1, then the 1-based selection start */
void qvGetActiveEdBlockEnd(int32_t* charAndLine);      /* writes -1,-1, then the 1-based selection end */
int32_t qvGetActiveEdLine(void);                       /* 0-based caret line, or -1 */
int32_t qvGetActiveEdColumn(void);                     /* 0-based caret column, or -1 */
int32_t qvGetActiveEdWordLen(void);                    /* length of the word at the caret, or -1 */
int32_t qvGetActiveEdWord(char* buffer, int32_t size); /* the word at the caret */

/* ---- the active document: its file ---- */

int32_t qvGetActiveEdFileNameLen(void);                    /* length of the full file name, or -1 */
int32_t qvGetActiveEdFileName(char* buffer, int32_t size); /* the full file name */
int32_t qvActiveEdUnnamed(void);                           /* true for a document never saved under a name */
void qvSaveActiveEdFile(void);                             /* as the Save command */
void qvSetActiveEdFocus(void);                             /* focuses the main window, then the document */

/* ---- documents by tab index ---- */

int32_t qvGetEdCount(void);                                /* number of open documents */
int32_t qvGetEdIndex(void);                                /* index of the selected tab, or -1 */
int32_t qvSetActiveEd(int32_t index);                      /* selects that document */
void qvNewEd(void);                                        /* a new untitled document, as New */
int32_t qvGetEdTextLen(int32_t index);                     /* length of the whole text, or -1 */
int32_t qvGetEdText(char* buffer, int32_t size, int32_t index); /* the whole text (buffer first) */
int32_t qvSetEdText(int32_t index, const char* text);      /* replaces the whole text */
int32_t qvSetEdSelText(int32_t index, const char* text);   /* replaces the selection */
int32_t qvGetEdSelStart(int32_t index);                    /* as qvGetActiveEdSelStart */
int32_t qvGetEdSelEnd(int32_t index);                      /* as qvGetActiveEdSelEnd */
int32_t qvGetEdSelLen(int32_t index);                      /* end minus start offset, 0 for none, or -1 */
int32_t qvSetEdSelStart(int32_t index, int32_t offset);    /* as qvSetActiveEdSelStart */
int32_t qvSetEdSelEnd(int32_t index, int32_t offset);      /* as qvSetActiveEdSelEnd */
int32_t qvSetEdSelLen(int32_t index, int32_t length);      /* selects length characters from the start (before it when negative) */
void qvEdRemoveSel(int32_t index);                         /* as qvActiveEdRemoveSel */
int32_t qvGetEdFileNameLen(int32_t index);                 /* length of the file name, or -1 */
int32_t qvGetEdFileName(int32_t index, char* buffer, int32_t size); /* the file name (index first) */
int32_t qvFileModified(int32_t index);                     /* true when it has unsaved changes */
int32_t qvFilesModified(void);                             /* true when any document has unsaved changes */
void qvSaveAllFiles(void);                                 /* as Save All, when a document is open */

/* ---- temporary HTML file of the active document, for previews ---- */

void qvMakeActiveEdTmpHtmFile(void);                       /* writes the text to a new qvtmp<n>.htm and remembers it */
int32_t qvGetActiveEdTmpHtmFileLen(void);                  /* length of the remembered name (0 before one was made), or -1 */
int32_t qvGetActiveEdTmpHtmFile(char* buffer, int32_t size); /* the remembered name */
void qvSaveActiveEdTmpHtmFile(void);                       /* rewrites it for an untitled document */

/* ---- output console (each shows the console page) ---- */

void qvClearOutputConsole(int32_t release);                /* removes all lines */
void qvAddOutputConsoleMsg(const char* text, int32_t raw); /* appends a line; parsed for file positions unless raw */
void qvConsoleExecCmd(const char* commandLine, const char* folder, const char* parserRule,
                      int32_t selectLast);                 /* runs a command with its output captured */
void qvConsoleJumpToLastLine(void);                        /* selects the last line */

/* ---- search results ---- */

void qvClearSearchResults(void);                           /* shows the results page and empties it */
void qvAddSearchResult(const char* fileName, const char* lineText, int32_t column, int32_t line,
                       int32_t length);                    /* a hit: 1-based column, 0-based line */
void qvSearchResultsBeginUpdate(void);                     /* holds redrawing while many hits are added */
void qvSearchResultsEndUpdate(void);                       /* redraws again */

/* ---- main window and application ---- */

void* qvGetMainWinHandle(void);                            /* the main window (QWidget*) */
void qvGetMainWinPos(int32_t* topLeftWidthHeight);         /* fills Top, Left, Width, Height */
void qvSetMainWinFocus(void);                              /* focuses the main window */
void* qvSetParentToMainWin(void* window);                  /* makes the window a child of the main window; the previous parent */
void qvAppProcessMessages(void);                           /* handles pending events, then returns */
int32_t qvGetAppExePathLen(void);                          /* length of the program's full file name */
int32_t qvGetAppExePath(char* buffer, int32_t size);       /* the program's full file name */

/* ---- file panel, Files page ---- */

int32_t qvGetFilePanDirLen(void);                          /* length of the folder shown, or -1 */
int32_t qvGetFilePanDir(char* buffer, int32_t size);       /* the folder shown */
int32_t qvGetFilePanSelFilesLen(void);                     /* length of the selected names, or -1 */
int32_t qvGetFilePanSelFiles(char* buffer, int32_t size);  /* the selected names, each followed by CR LF */

/* ---- plug-ins ---- */

int32_t qvLoadPlugin(const char* name);                    /* loads (or shows) the named plug-in; false when none has that name */
int32_t qvCreatePluginTab(int32_t id, void* window);       /* puts the window into a Plug Panel tab */
int32_t qvCreatePluginTabEx(int32_t id, void* window, int32_t heightOffset); /* the same, with the height kept free below it */
int32_t qvRemovePluginTab(int32_t id);                     /* takes the window out of its tab again */
void qvNotifyMinimized(int32_t id);                        /* marks the plug-in minimized */

#ifdef __cplusplus
}
#endif

#endif /* QUIRVANE_API_H */
