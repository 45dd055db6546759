#pragma once

// For measuring start-up: when CONTAVIA_REPORT_FIRST_WINDOW is set, one
// line, "first window shown", goes to standard output as soon as window's
// first frame is painted. The benchmark times how long a fresh process
// takes to get there.

class QWidget;

extern const char* const kFirstWindowLine;

void ReportFirstWindowWhenAsked(QWidget* window);
