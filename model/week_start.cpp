/*
 * Maps weekdays to grid columns and back through one shared first weekday.
 */
#include "model/week_start.h"

namespace {

int first_weekday = 1;

}  // namespace

int week_start() { return first_weekday; }

void set_week_start(int dow) { first_weekday = dow >= 1 && dow <= 7 ? dow : 1; }

// Adding 7 prevents a negative remainder: 1 - 2 becomes 6.
int weekday_column(int dow) { return (dow - first_weekday + 7) % 7; }

int column_weekday(int col) { return (col + first_weekday - 1) % 7 + 1; }
