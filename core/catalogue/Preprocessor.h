#pragma once
// Small preprocessor tools for walking the server-method list: apply a macro to each
// argument of a variadic list (up to 16), joined by commas or by nothing.

#define QM_PP_CAT(a, b) QM_PP_CAT_(a, b)
#define QM_PP_CAT_(a, b) a##b

#define QM_PP_NARGS(...) QM_PP_NARGS_(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define QM_PP_NARGS_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, ...) N

// F(x1), F(x2), ...
#define QM_PP_FOR_EACH(F, ...) QM_PP_CAT(QM_PP_FE_, QM_PP_NARGS(__VA_ARGS__))(F, __VA_ARGS__)
#define QM_PP_FE_1(F, a) F(a)
#define QM_PP_FE_2(F, a, ...) F(a), QM_PP_FE_1(F, __VA_ARGS__)
#define QM_PP_FE_3(F, a, ...) F(a), QM_PP_FE_2(F, __VA_ARGS__)
#define QM_PP_FE_4(F, a, ...) F(a), QM_PP_FE_3(F, __VA_ARGS__)
#define QM_PP_FE_5(F, a, ...) F(a), QM_PP_FE_4(F, __VA_ARGS__)
#define QM_PP_FE_6(F, a, ...) F(a), QM_PP_FE_5(F, __VA_ARGS__)
#define QM_PP_FE_7(F, a, ...) F(a), QM_PP_FE_6(F, __VA_ARGS__)
#define QM_PP_FE_8(F, a, ...) F(a), QM_PP_FE_7(F, __VA_ARGS__)
#define QM_PP_FE_9(F, a, ...) F(a), QM_PP_FE_8(F, __VA_ARGS__)
#define QM_PP_FE_10(F, a, ...) F(a), QM_PP_FE_9(F, __VA_ARGS__)
#define QM_PP_FE_11(F, a, ...) F(a), QM_PP_FE_10(F, __VA_ARGS__)
#define QM_PP_FE_12(F, a, ...) F(a), QM_PP_FE_11(F, __VA_ARGS__)
#define QM_PP_FE_13(F, a, ...) F(a), QM_PP_FE_12(F, __VA_ARGS__)
#define QM_PP_FE_14(F, a, ...) F(a), QM_PP_FE_13(F, __VA_ARGS__)
#define QM_PP_FE_15(F, a, ...) F(a), QM_PP_FE_14(F, __VA_ARGS__)
#define QM_PP_FE_16(F, a, ...) F(a), QM_PP_FE_15(F, __VA_ARGS__)
