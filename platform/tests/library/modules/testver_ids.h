#ifndef TESTVER_IDS_H
#define TESTVER_IDS_H
#define TESTVER_MAJOR 2
#define TESTVER_MINOR 5
#endif
