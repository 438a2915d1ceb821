/* A library with two versions of one function, as a library rebuilt with a new default version
   of a function looks: a program built against ORVAT_TEST_1 must keep getting that one. */
int orvat_versioned_answer_1(void) { return 1; }
int orvat_versioned_answer_2(void) { return 2; }
__asm__(".symver orvat_versioned_answer_1, orvat_versioned_answer@ORVAT_TEST_1");
__asm__(".symver orvat_versioned_answer_2, orvat_versioned_answer@@ORVAT_TEST_2");
