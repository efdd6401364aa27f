#pragma once

// The view layer. A view is a function that runs once and returns its shape; what changes is given as a getter.
//
//     using namespace ui;
//
//     View NotesCard(Notebook* notebook) {
//         State<std::string> filter;
//         State<bool> editing;
//         Memo shown([=] { return notebook->matching(filter()); });
//
//         auto row = [=](Item<Note> note) {
//             return Row{.spacing = 10, .items = {
//                 Symbol("doc.text").secondary(),
//                 Text([=] { return note->title; }).elide(Middle),
//                 If([=] { return note->pinned; }, [] { return Text("Pinned").caption(); }),
//                 Spacer(),
//                 Button("Delete…", [=] {
//                     present({.title = "Delete this note?",
//                              .buttons = {{"Delete", [=] { notebook->remove(note->id); }, Role::destructive}}});
//                 }).small(),
//             }}.padding(14, 6).hoverHighlight().onTap([=] { editing.set(true); });
//         };
//         return Column{.spacing = 12, .items = {
//             TextField("Filter", filter),
//             Scroll(LazyColumn({shown, &Note::id, row})),
//         }}.sheet(editing, [=] { return Editor(notebook, editing); });
//     }
//
// - Capture by value. `State`, `Memo`, `Item` and `Live` are cheap handles, and are getters themselves.
// - A getter runs again, once per turn of the event loop, after an observed value it read has changed. Builders and
//   actions are not followed. Outer getters run first, so one inside an `If` may rely on its condition.
// - A view is as large as its content unless it holds something that grows: a `Spacer`, `Divider`, `Scroll`, `List`,
//   `Canvas`, `Rectangle`, `TextField` or `.fillWidth()`. Texts wrap or elide, and never widen the window.
// - Write a condition that can't change as `flag ? Text("…") : View()`.
//
// View.h lists the modifiers; Layout.h the containers and conditions; Controls.h texts and controls; Lists.h and
// Rows.h lists and tables; Canvas.h custom drawing; Window.h and Application.h the rest. Node.h and the headers that
// include it are the inside: views are light nodes that one Qt widget per window lays out, paints and sends input to.

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Lists.h"
