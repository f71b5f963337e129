// The AVM1 interpreter, one action family per table: each case is a frame
// script and the trace output (or host calls) it must produce.

#include "testMovie.h"

#include "flash/core/loader.h"
#include "flash/core/xmlDocument.h"

#include <QtTest>

#include <sys/stat.h>

using namespace vedaris::flash;
using namespace vedaris::flash::test;

// Qt Test feeds each slot from the _data function of the same name. The language tables share
// columns(), addCase() and runCase(); slots that need several frames, host callbacks or other
// columns build their own movie. In the script text operands are pushed left to right, so the last
// one ends on top of the stack. A method call therefore lists its last argument first, then the
// argument count, the object and the method name.
class TestAvm1 : public QObject {
    Q_OBJECT

private:
    // Call columns() first: the values are streamed in the order the columns were added, and Qt
    // Test checks their types against it. Version 8 is the default, so cases about older or
    // changed behaviour name their version.
    static void addCase(const char *name, const QString &source, const QString &expected, int version = 8)
    {
        QTest::newRow(name) << source << expected << version;
    }
    // The names must match the QFETCH calls in runCase(), and the order must match addCase().
    static void columns()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("version");
    }
    // The TestPlayer constructor parses the movie and starts it, so the frame script has already
    // run when the log is read and no tick is needed. Aborts are compared before traces, so a
    // stopped script shows its reason instead of just a shorter output. Separate traces are joined
    // with a bar: "1|-1" means two trace actions.
    static void runCase()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QFETCH(int, version);
        TestPlayer p(scriptMovie(source, uint8_t(version)));
        QCOMPARE(p.log->aborts, QStringList());
        QCOMPARE(p.log->traces.join(QLatin1Char('|')), expected);
    }

private slots:
    void arithmeticAndConversion_data()
    {
        columns();
        addCase("add2 numbers", "push 2, 3; add2; trace", "5");
        addCase("add2 concatenates with a string", "push '2', 3; add2; trace", "23");
        // The same operands as the case above: add converts '2' to a number and gives 5, where
        // add2 joins the texts to 23.
        addCase("SWF 4 add is numeric", "push '2', 3; add; trace", "5");
        // The value pushed first is the left operand: 10 - 4 is 6, and 6 * 3 is 18.
        addCase("subtract multiply", "push 10, 4; subtract; push 3; multiply; trace", "18");
        addCase("divide by zero", "push 1, 0; divide; trace", "Infinity");
        // The same division as above, but a version 4 movie gets an error text instead of
        // Infinity.
        addCase("SWF 4 divide by zero", "push 1, 0; divide; trace", "#ERROR#", 4);
        // The result takes the sign of the left operand, so -7 modulo 3 is -1 and not 2.
        addCase("modulo", "push 7, 3; modulo; trace; push -7, 3; modulo; trace", "1|-1");
        // Numbers are written with at most 15 significant digits, which hides the binary rounding
        // of 0.1 + 0.2 and prints 0.3. Very large and very small values switch to exponent form.
        addCase("number to text", "push 0.1, 0.2; add2; trace; push 1e21; trace; push 1, 3; divide; trace; push -0.5; trace; push 1e-7; trace",
                "0.3|1e+21|0.333333333333333|-0.5|1e-7");
        // Leading blanks are accepted but trailing ones are not, so ' 12' is 12 and '12 ' is NaN.
        // A leading zero means octal, also after a sign: '-010' is -8. The word Infinity is not
        // read as a number.
        addCase("text to number", "push '0x1F'; tonumber; trace; push ' 12'; tonumber; trace; push 'abc'; tonumber; trace; "
                "push '12 '; tonumber; trace; push '-010'; tonumber; trace; push 'Infinity'; tonumber; trace", "31|12|NaN|NaN|-8|NaN");
        // In version 5 the hex text is not a number and '010' is read as plain decimal 10, so
        // these conversions have to depend on the movie's version.
        addCase("no hex or octal in SWF 5", "push '0x1F'; tonumber; trace; push '010'; tonumber; trace", "NaN|10", 5);
        addCase("empty text is NaN", "push ''; tonumber; trace", "NaN", 6);
        // tointeger cuts towards zero: -3.7 becomes -3, where rounding down would give -4.
        addCase("tointeger increment decrement", "push 3.7; tointeger; trace; push -3.7; tointeger; trace; push 4; increment; trace; push 4; decrement; trace",
                "3|-3|5|3");
        // The value is pushed before the shift count: 1 << 4 is 16. The last two shifts differ in
        // what enters from the left: -16 >> 2 keeps the sign and gives -4, while -1 shifted right
        // by 28 without sign keeps the top 4 of 32 bits, which is 15.
        addCase("bit operators", "push 5, 3; bitand; trace; push 5, 3; bitor; trace; push 5, 3; bitxor; trace; push 1, 4; bitlshift; trace; push -16, 2; bitrshift; trace; push -1, 28; biturshift; trace",
                "1|7|6|16|-4|15");
        // This case and the next run one script under two versions; only the text form of
        // undefined changes between them.
        addCase("undefined is empty text before SWF 7", "push 'v', undefined; stringadd; trace", "v", 6);
        addCase("undefined is 'undefined' in SWF 7", "push 'v', undefined; stringadd; trace", "vundefined", 7);
        addCase("typeof", "push 1; typeof; trace; push 'x'; typeof; trace; push true; typeof; trace; push null; typeof; trace; push undefined; typeof; trace; push '_root'; getvariable; typeof; trace",
                "number|string|boolean|null|undefined|movieclip");
    }
    void arithmeticAndConversion() { runCase(); }

    void comparisonAndLogic_data()
    {
        columns();
        // Two texts are compared as text. In the next case one side is a number, so '9' is
        // converted and 10 < 9 is false; compared as text, '10' would come before '9'.
        addCase("less2 on strings", "push 'abc', 'abd'; less2; trace", "true");
        addCase("less2 on numbers in text", "push 10, '9'; less2; trace", "false");
        addCase("greater", "push 3, 2; greater; trace", "true");
        // Loose equality converts between types, so all three pairs match. The strict form in the
        // next case also compares the types and tells 1 from '1'.
        addCase("equals2", "push null, undefined; equals2; trace; push 1, '1'; equals2; trace; push 0, false; equals2; trace", "true|true|true");
        addCase("strictequals", "push 1, '1'; strictequals; trace; push 'a', 'a'; strictequals; trace", "false|true");
        // Version 4 has no booleans to push, so a comparison that holds gives 1 rather than true.
        addCase("SWF 4 comparisons push numbers", "push 1, 2; less; trace; push 2, 2; equals; trace", "1|1", 4);
        addCase("logic", "push 1, 0; and; trace; push 1, 0; or; trace; push 0; not; trace", "false|true|true");
        addCase("string comparison", "push 'a', 'b'; stringless; trace; push 'a', 'b'; stringgreater; trace; push 'x', 'x'; stringequals; trace", "true|false|true");
        // Before version 7 a text is converted to a number to decide its truth: 'abc' gives NaN
        // and counts as false, so not yields true. From version 7 on, as the next case shows, a
        // text with characters in it is true.
        addCase("text truth before SWF 7", "push 'abc'; not; trace; push '1'; not; trace", "true|false", 6);
        addCase("text truth in SWF 7", "push 'abc'; not; trace", "false", 7);
    }
    void comparisonAndLogic() { runCase(); }

    void stringsAndControl_data()
    {
        columns();
        // The operands are text, start and length: three characters from the second one on, "ell".
        addCase("string extract is 1-based", "push 'hello', 2, 3; stringextract; trace", "ell");
        addCase("string length, codes", "push 'abc'; stringlength; trace; push 'A'; chartoascii; trace; push 66; asciitochar; trace; push 'a', 'b'; stringadd; trace",
                "3|65|B|ab");
        // The counts are in characters, not bytes: the six Cyrillic letters would take twelve
        // bytes in UTF-8. Code 1046 is U+0416, beyond the range of a single byte.
        addCase("MB variants", "push 'привет'; mbstringlength; trace; push 'привет', 1, 2; mbstringextract; trace; push 1046; mbasciitochar; trace",
                "6|пр|Ж");
        // c:0 and c:1 refer to the pool entries by index. The first add2 joins the two topmost
        // values into ' world', the second puts 'hello' in front.
        addCase("constant pool", "pool 'hello', 'world'; push c:0, ' ', c:1; add2; add2; trace", "hello world");
        // The loop adds i to s while i is below 5, so s is 1 + 2 + 3 + 4 = 10. It exercises a
        // forward conditional jump and a backward jump.
        addCase("if and jump loop",
                "push 's', 0; setvariable; push 'i', 1; setvariable\n"
                "top:\npush 'i'; getvariable; push 5; less2; not; if done\n"
                "push 's', 's'; getvariable; push 'i'; getvariable; add2; setvariable\n"
                "push 'i', 'i'; getvariable; increment; setvariable; jump top\n"
                "done:\npush 's'; getvariable; trace",
                "10");
        // After the swap 1 is on top, so it is traced before 2. store leaves its value on the
        // stack, hence the pop before the register is read back.
        addCase("registers and stack", "push 1, 2; stackswap; trace; trace; push 9; pushduplicate; add2; trace; push 5; store 3; pop; push r:3; trace", "1|2|18|5");
        addCase("waitForFrame of a loaded frame runs on", "waitforframe 0 1; push 'yes'; trace", "yes");
        // The second operand is the number of actions to skip when the frame is not loaded. Here
        // that would drop the push and trace of 'no'; they run although the movie has no such
        // frame.
        addCase("waitForFrame: a movie read whole has every frame loaded", "waitforframe 5 2; push 'no'; trace; push 'after'; trace", "no|after");
        addCase("random number in range", "push 10; randomnumber; push 10; less2; trace", "true");
        // The slash path, the dot path and the level path all have to reach the same variable of
        // the main timeline.
        addCase("slash and dot paths", "push 'a', 5; setvariable; push '/:a'; getvariable; trace; push '_root.a'; getvariable; trace; push '_level0:a'; getvariable; trace",
                "5|5|5");
        // The same script runs under versions 6 and 7: 'foo' finds 'Foo' in the first and nothing
        // in the second.
        addCase("names ignore case before SWF 7", "push 'Foo', 1; setvariable; push 'foo'; getvariable; trace", "1", 6);
        addCase("names keep case in SWF 7", "push 'Foo', 1; setvariable; push 'foo'; getvariable; trace", "undefined", 7);
        addCase("delete", "push 'v', 1; setvariable; push 'v'; delete2; trace; push 'v'; getvariable; trace", "true|undefined");
        // The root has two spellings: targetpath gives the dot form, while the _target property
        // gives the slash form.
        addCase("targetPath and _target", "push '_root'; getvariable; targetpath; trace; push '', 11; getproperty; trace", "_level0|/");
        // Properties are addressed by the numbers of the SWF format: 4 is the current frame, 5 the
        // frame count and 0 the x position. An empty target means the clip that runs the script.
        addCase("properties of the root", "push '', 4; getproperty; trace; push '', 5; getproperty; trace; push '', 0, 15; setproperty; push '', 0; getproperty; trace",
                "1|1|15");
    }
    void stringsAndControl() { runCase(); }

    void objectsAndBuiltins_data()
    {
        columns();
        // initobject takes the number of pairs from the top of the stack, then each value and its
        // name below it.
        addCase("initobject and getmember", "push 'x', 1, 'y', 2, 2; initobject; store 1; pop; push r:1, 'y'; getmember; trace", "2");
        // initarray makes the topmost value element 0, so pushing 'c', 'b', 'a' gives a, b, c.
        addCase("initarray and join", "push 'c', 'b', 'a', 3; initarray; store 1; pop; push r:1, 'length'; getmember; trace; push r:1, 0; getmember; trace; push '-', 1, r:1, 'join'; callmethod; trace",
                "3|a|a-b-c");
        addCase("array sort and toString", "push 3, 1, 2, 3; initarray; store 1; pop; push 0, r:1, 'sort'; callmethod; pop; push 0, r:1, 'toString'; callmethod; trace", "1,2,3");
        // push returns the new length 2 and shift returns 'a'. After x, y and z are added the
        // array is b, x, y, z; splice(1, 2) takes out x and y and leaves b, z, from which pop
        // takes z.
        addCase("array push pop shift splice",
                "push 0; initarray; store 1; pop\n"
                "push 'b', 'a', 2, r:1, 'push'; callmethod; trace\n"
                "push 0, r:1, 'shift'; callmethod; trace\n"
                "push 'z', 'y', 'x', 3, r:1, 'push'; callmethod; pop\n"
                "push 2, 1, 2, r:1, 'splice'; callmethod; trace\n"
                "push r:1; trace\n"
                "push 0, r:1, 'pop'; callmethod; trace",
                "2|a|x,y|b,z|z");
        // The array starts with n as 2, 1, 3 and is sorted numerically by option 16. The sum of
        // the first and last n is then 1 + 3 = 4; left unsorted it would be 2 + 3 = 5.
        addCase("array sortOn",
                "push 'n', 3, 1; initobject; push 'n', 1, 1; initobject; push 'n', 2, 1; initobject; push 3; initarray; store 1; pop\n"
                "push 16, 'n', 2, r:1, 'sortOn'; callmethod; pop\n"
                "push r:1, 0; getmember; push 'n'; getmember; push r:1, 2; getmember; push 'n'; getmember; add2; trace",
                "4");
        // The player's pivot makes an ordered array the dearest to sort: it still fits a script.
        addCase("ordered array of thousands sorts",
                "push 'a', 0, 'Array'; newobject; setvariable; push 'i', 0; setvariable\n"
                "top:\npush 'i'; getvariable; push 5000; less2; not; if done\n"
                "push 'i'; getvariable; push 1, 'a'; getvariable; push 'push'; callmethod; pop\n"
                "push 'i', 'i'; getvariable; increment; setvariable; jump top\n"
                "done:\npush 16, 1, 'a'; getvariable; push 'sort'; callmethod; pop\n"
                "push 'a'; getvariable; push 4999; getmember; trace",
                "4999");
        // Calendar arithmetic in UTC, so the machine's time zone does not matter.
        addCase("Date in UTC",
                "push 999, 59, 59, 23, 31, 11, 2000, 7, 'Date'; getvariable; push 'UTC'; callmethod; trace\n"
                "push 'd', 0, 1, 'Date'; newobject; setvariable\n"
                "push 3, 1, 2001, 3, 'd'; getvariable; push 'setUTCFullYear'; callmethod; trace\n"
                "push 0, 'd'; getvariable; push 'getUTCDay'; callmethod; trace\n"
                "push 13, 1, 'd'; getvariable; push 'setUTCMonth'; callmethod; pop\n"
                "push 0, 'd'; getvariable; push 'getUTCFullYear'; callmethod; push 0, 'd'; getvariable; push 'getUTCMonth'; callmethod; add2; trace\n"
                "push 'e', -500, 1, 'Date'; newobject; setvariable; push 0, 'e'; getvariable; push 'getUTCFullYear'; callmethod; trace\n"
                "push 'n', 'x', 1, 'Date'; newobject; setvariable; push 5, 1, 'n'; getvariable; push 'setUTCHours'; callmethod; trace",
                "978307199999|981158400000|6|2003|1969|NaN");
        // A single numeric argument sets the length instead of becoming the first element.
        addCase("new Array(n)", "push 3, 1, 'Array'; newobject; push 'length'; getmember; trace", "3");
        // Methods are called on plain text values without a String object being made first.
        // substr(1, 2) counts from 0 and takes a length, so 'hello' gives "el".
        addCase("string methods", "push 0, 'abc', 'toUpperCase'; callmethod; trace; push 'b', 1, 'abcb', 'lastIndexOf'; callmethod; trace; push 2, 1, 2, 'hello', 'substr'; callmethod; trace; push ',', 1, 'a,b,c', 'split'; callmethod; push 'length'; getmember; trace; push 'abc', 'length'; getmember; trace",
                "ABC|3|el|3|3");
        // The call is substring(4, 1): a start behind the end is swapped, so it reads positions 1
        // to 3. A negative slice start counts from the end.
        addCase("substring slice charAt", "push 1, 4, 2, 'hello', 'substring'; callmethod; trace; push -3, 1, 'hello', 'slice'; callmethod; trace; push 1, 1, 'hello', 'charAt'; callmethod; trace; push 1, 1, 'hello', 'charCodeAt'; callmethod; trace",
                "ell|llo|e|101");
        addCase("String.fromCharCode", "push 67, 66, 65, 3, 'String'; getvariable; push 'fromCharCode'; callmethod; trace", "ABC");
        addCase("Math", "push 4, 9, 2, 'Math'; getvariable; push 'max'; callmethod; trace; push 2.5, 1, 'Math'; getvariable; push 'floor'; callmethod; trace; push 'Math'; getvariable; push 'PI'; getmember; trace; push 2, 10, 2, 'Math'; getvariable; push 'pow'; callmethod; trace",
                "9|2|3.14159265358979|100");
        // Without a radix 'ff' is not a number, with radix 16 '1f' is 31. Adding 1 to Number('7')
        // tells the result's type: a number gives 8, a text would give 71.
        addCase("Number and Boolean", "push 'ff', 1, 'parseInt'; callfunction; trace; push 16, '1f', 2, 'parseInt'; callfunction; trace; push '3.5px', 1, 'parseFloat'; callfunction; trace; push 0, 1, 'Boolean'; callfunction; trace; push '7', 1, 'Number'; callfunction; push 1; add2; trace",
                "NaN|31|3.5|false|8");
        addCase("boxed primitives", "push 5, 1, 'Number'; newobject; push 2; multiply; trace; push 'ab', 1, 'String'; newobject; push 'length'; getmember; trace", "10|2");
        // The arguments are the name, the getter and null in place of a setter. Reading the member
        // must run the function and return its 42.
        addCase("addProperty getter", "push 'o', 0; initobject; setvariable; push null; function - >g; push 42; return; g:; push 'answer', 3, 'o'; getvariable; push 'addProperty'; callmethod; pop; push 'o'; getvariable; push 'answer'; getmember; trace",
                "42");
        // toString is reachable from the object but inherited, so hasOwnProperty denies it. The
        // strict comparison shows that __proto__ is the very object held by Object.prototype, not
        // a copy.
        addCase("hasOwnProperty and __proto__", "push 'o', 'k', 1, 1; initobject; setvariable; push 'k', 1, 'o'; getvariable; push 'hasOwnProperty'; callmethod; trace; push 'toString', 1, 'o'; getvariable; push 'hasOwnProperty'; callmethod; trace; push 'o'; getvariable; push '__proto__'; getmember; push 'Object'; getvariable; push 'prototype'; getmember; strictequals; trace",
                "true|false|true");
        addCase("escape and unescape", "push 'a b&c', 1, 'escape'; callfunction; trace; push '%41%20', 1, 'unescape'; callfunction; trace", "a%20b%26c|A ");
    }
    void objectsAndBuiltins() { runCase(); }

    void functionsAndClasses_data()
    {
        columns();
        addCase("define and call",
                "function sq x >e; push 'x'; getvariable; push 'x'; getvariable; multiply; return; e:\n"
                "push 7, 1, 'sq'; callfunction; trace",
                "49");
        // The parameter lives in register 1. Each call needs registers of its own: after the inner
        // call returns, r:1 is multiplied in and must still hold the caller's n. The steps are 5 *
        // 4 * 3 * 2 * 1 = 120.
        addCase("recursion with registers",
                "function2 fact 3 0 n=1 >e\n"
                "push r:1, 2; less2; if base\n"
                "push r:1, 1; subtract; push 1, 'fact'; callfunction; push r:1; multiply; return\n"
                "base:\npush 1; return\n"
                "e:\npush 5, 1, 'fact'; callfunction; trace",
                "120");
        // mk leaves the inner function on the stack as its return value. Both calls count up the n
        // of the finished mk call, hence 2, and no n appears on the timeline.
        addCase("closure keeps its scope",
                "function mk >e1\n"
                "push 'n', 0; definelocal\n"
                "function - >e2\n"
                "push 'n', 'n'; getvariable; increment; setvariable; push 'n'; getvariable; return\n"
                "e2:\nreturn\n"
                "e1:\n"
                "push 'c', 0, 'mk'; callfunction; setvariable\n"
                "push 0, 'c'; callfunction; pop; push 0, 'c'; callfunction; trace\n"
                "push 'n'; getvariable; trace",
                "2|undefined");
        // definelocal makes a name that ends with the call. setvariable finds no such name in
        // scope and creates it on the timeline, where it outlives the function.
        addCase("locals do not leak, undeclared names go to the timeline",
                "function f >e; push 'loc', 1; definelocal; push 'glob', 2; setvariable; e:\n"
                "push 0, 'f'; callfunction; pop; push 'loc'; getvariable; trace; push 'glob'; getvariable; trace",
                "undefined|2");
        // The method is added to the prototype after the constructor is defined, and is found
        // through the instance: new Pt(21) stores x, and twice() returns 42.
        addCase("prototype method and this",
                "function Pt x >e1; push 'this'; getvariable; push 'x', 'x'; getvariable; setmember; e1:\n"
                "push 'Pt'; getvariable; push 'prototype'; getmember; push 'twice'\n"
                "function - >e2; push 'this'; getvariable; push 'x'; getmember; push 2; multiply; return; e2:\n"
                "setmember\n"
                "push 'p', 21, 1, 'Pt'; newobject; setvariable\n"
                "push 0, 'p'; getvariable; push 'twice'; callmethod; trace\n"
                "push 'p'; getvariable; push 'Pt'; getvariable; instanceof; trace\n"
                "push 'p'; getvariable; push 'Array'; getvariable; instanceof; trace",
                "42|true|false");
        // extends has to come before hi is set on B's prototype, because it gives B a new
        // prototype object and a method stored on the old one would be lost. The override calls
        // the base version through super and appends its own letter, so "AB" proves that both ran.
        addCase("extends and super",
                "function A >e1; e1:\n"
                "push 'A'; getvariable; push 'prototype'; getmember; push 'hi'; function - >e2; push 'A'; return; e2:; setmember\n"
                "function B >e3; e3:\n"
                "push 'B'; getvariable; push 'A'; getvariable; extends\n"
                "push 'B'; getvariable; push 'prototype'; getmember; push 'hi'\n"
                "function - >e4; push 0, 'super'; getvariable; push 'hi'; callmethod; push 'B'; add2; return; e4:\n"
                "setmember\n"
                "push 'b', 0, 'B'; newobject; setvariable\n"
                "push 0, 'b'; getvariable; push 'hi'; callmethod; trace\n"
                "push 'b'; getvariable; push 'A'; getvariable; instanceof; trace",
                "AB|true");
        // The flags ask for this and arguments to be preloaded, which fill registers from 1
        // upwards: this in r:1, arguments in r:2. Parameter a is given register 0, which means it
        // stays a named variable. Three arguments and the tag 'T' add up to "3T".
        addCase("DefineFunction2 preloads this and arguments",
                "push 'o', 0; initobject; setvariable\n"
                "push 'o'; getvariable; push 'm'\n"
                "function2 - 3 0x05 a=0 >e; push r:2, 'length'; getmember; push r:1, 'tag'; getmember; add2; return; e:\n"
                "setmember\n"
                "push 'o'; getvariable; push 'tag', 'T'; setmember\n"
                "push 3, 2, 1, 3, 'o'; getvariable; push 'm'; callmethod; trace",
                "3T");
        // arguments counts what was passed, not what was declared: f declares no parameters. apply
        // spreads its array into separate arguments, so two elements give a length of 2.
        addCase("arguments and apply",
                "function f >e; push 'arguments'; getvariable; push 'length'; getmember; return; e:\n"
                "push 3, 2, 1, 3, 'f'; callfunction; trace\n"
                "push 'x', 'y', 2; initarray; push null, 2, 'f'; getvariable; push 'apply'; callmethod; trace",
                "3|2");
        // The thrown value is bound to the variable e in the catch block. The finally block runs
        // after it, and the script then goes on behind the whole statement.
        addCase("try catch finally",
                "try c f end e\npush 'boom'; throw\nc:\npush 'e'; getvariable; trace\nf:\npush 'finally'; trace\nend:\npush 'after'; trace",
                "boom|finally|after");
        // The exception has to unwind the call of bad before it reaches the handler, and it skips
        // the trace behind the call. The dash says there is no finally block, and r:2 receives the
        // value in place of a named variable.
        addCase("throw out of a function into a register catch",
                "function bad >e; push 'inner'; throw; e:\n"
                "try c - end r:2\npush 0, 'bad'; callfunction; push 'not reached'; trace\nc:\npush r:2; trace\nend:",
                "inner");
        addCase("finally runs without throw", "try - f end\npush 'body'; trace\nf:\npush 'fin'; trace\nend:", "body|fin");
        // Inside the block a plain name is looked up in the object first. Behind it the object
        // must be gone from the scope again, so v is undefined.
        addCase("with", "push 'o', 'v', 7, 1; initobject; setvariable; push 'o'; getvariable; with e; push 'v'; getvariable; trace; e:; push 'v'; getvariable; trace",
                "7|undefined");
        // enumerate2 pushes a null and the names above it, so the loop takes one value at a time
        // until it meets the null. The count is 2 because the built-in members inherited from
        // Object are not listed.
        addCase("enumerate", "push 'o', 'a', 1, 'b', 2, 2; initobject; setvariable; push 'n', 0; setvariable; push 'o'; getvariable; enumerate2\n"
                             "loop:\nstore 0; push null; equals2; if done; push 'n', 'n'; getvariable; increment; setvariable; jump loop\n"
                             "done:\npush 'n'; getvariable; trace",
                "2");
        // Implementing an interface makes instanceof true without any inheritance. A cast returns
        // the object itself where the type fits, and null for the unrelated Array.
        addCase("castop and implementsop",
                "function I >e1; e1:; function C >e2; e2:\n"
                "push 'I'; getvariable; push 1, 'C'; getvariable; implementsop\n"
                "push 'c', 0, 'C'; newobject; setvariable\n"
                "push 'c'; getvariable; push 'I'; getvariable; instanceof; trace\n"
                "push 'I'; getvariable; push 'c'; getvariable; castop; typeof; trace\n"
                "push 'Array'; getvariable; push 'c'; getvariable; castop; trace",
                "true|object|null");
        // A conversion (valueOf/toString) that removes the very clip being changed.
        addCase("valueOf removing its clip",
                "push 1, 'mc', 2, '_root'; getvariable; push 'createEmptyMovieClip'; callmethod; pop\n"
                "push 'o', 0; initobject; setvariable\n"
                "push 'o'; getvariable; push 'valueOf'; function - >e; push 0, 'mc'; getvariable; push 'removeMovieClip'; callmethod; pop; push 5; return; e:; setmember\n"
                "push 'mc'; getvariable; push '_x'; push 'o'; getvariable; setmember\n"
                "push 2, 'mc2', 2, '_root'; getvariable; push 'createEmptyMovieClip'; callmethod; pop\n"
                "push 'o'; getvariable; push 'valueOf'; function - >e2; push 0, 'mc2'; getvariable; push 'removeMovieClip'; callmethod; pop; push 3; return; e2:; setmember\n"
                "push 'o'; getvariable; push 1, 'mc2'; getvariable; push 'gotoAndStop'; callmethod; pop\n"
                "push 'mc'; getvariable; typeof; trace",
                "undefined");
        // A reference to a removed clip reaches the clip made again under its name.
        addCase("removed clip reference finds its successor",
                "push 'r', 1, 'mc', 2, '_root'; getvariable; push 'createEmptyMovieClip'; callmethod; setvariable\n"
                "push 0, 'r'; getvariable; push 'removeMovieClip'; callmethod; pop\n"
                "push 'r'; getvariable; push '_x'; getmember; trace\n"
                "push 1, 'mc', 2, '_root'; getvariable; push 'createEmptyMovieClip'; callmethod; pop\n"
                "push 'r'; getvariable; push '_x', 7; setmember\n"
                "push '_root'; getvariable; push 'mc'; getmember; push '_x'; getmember; trace\n"
                "push 'r'; getvariable; trace",
                "undefined|7|_level0.mc");
        // The first argument of call becomes this inside f instead of being passed on to it, so
        // this.k is read from the object built in the script.
        addCase("Function.call passes this",
                "function f >e; push 'this'; getvariable; push 'k'; getmember; return; e:\n"
                "push 'k', 'K', 1; initobject; push 1, 'f'; getvariable; push 'call'; callmethod; trace",
                "K");
    }
    void functionsAndClasses() { runCase(); }

    // Expected commands have the form "name|arguments" and expected requests "url|target", as the
    // recorder writes them. An empty column requires that nothing reached that callback, so each
    // row also checks that the request did not go the other way.
    void hostRouting_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("fsCommands");
        QTest::addColumn<QString>("urls");
        QTest::newRow("getUrl FSCommand") << "getUrl 'FSCommand:next' '5'" << "next|5" << "";
        // The command name comes from the address behind the prefix and its argument from the
        // target, so an empty target leaves a bare separator.
        QTest::newRow("getUrl2 FSCommand") << "push 'FSCommand:end_rolic', ''; geturl2 0" << "end_rolic|" << "";
        QTest::newRow("fscommand function") << "push 'b', 'a', 2, 'fscommand'; callfunction; pop" << "a|b" << "";
        QTest::newRow("MovieClip getURL") << "push '_self', 'FSCommand:x', 2, '_root'; getvariable; push 'getURL'; callmethod" << "x|_self" << "";
        QTest::newRow("web URL to host") << "getUrl 'http://example.org/' '_blank'" << "" << "http://example.org/|_blank";
        // Loading variables from the web is handed to the host as a plain request. The clip named
        // in the script is not passed along, so the target part is empty.
        QTest::newRow("web loadVariables to host") << "push 'http://example.org/v.txt', '_level0'; geturl2 128" << "" << "http://example.org/v.txt|";
    }
    void hostRouting()
    {
        QFETCH(QString, source);
        QFETCH(QString, fsCommands);
        QFETCH(QString, urls);
        TestPlayer p(scriptMovie(source));
        p->tick(); // loads are answered on the next frame
        QCOMPARE(p.log->aborts, QStringList());
        QCOMPARE(p.log->fsCommands.join(QLatin1Char(';')), fsCommands);
        QCOMPARE(p.log->urls.join(QLatin1Char(';')), urls);
    }

    // Course files load through the host on the next frame: variables into a clip,
    // LoadVars and XML documents; a path leaving the movie's directory is refused
    // with a warning and the load fails as a missing file does.
    void loadsCourseFilesThroughTheHost()
    {
        // The movie is built without being started, since the first frame's script already asks
        // for the files and the callbacks must be in place by then. The XML handler walks from the
        // document to lesson, title and the text node inside it.
        TestPlayer p(scriptMovie(
            "push 'data.txt', '_root'; geturl2 192; "
            "push 'x', 0, 'XML'; newobject; definelocal; push 'x'; getvariable; push 'onLoad'; "
            "function - ok >e1; push 'xml ', 'ok'; getvariable; add2; push ' '; add2; push 'x'; getvariable; "
            "push 'firstChild'; getmember; push 'firstChild'; getmember; push 'firstChild'; getmember; push 'nodeValue'; getmember; "
            "add2; trace; e1:; setmember; "
            "push 'doc.xml', 1, 'x'; getvariable; push 'load'; callmethod; pop; "
            "push 'v', 0, 'LoadVars'; newobject; definelocal; push 'v'; getvariable; push 'onLoad'; "
            "function - ok >e2; push 'vars ', 'ok'; getvariable; add2; trace; e2:; setmember; "
            "push '../secret.txt', 1, 'v'; getvariable; push 'load'; callmethod; pop"), false);
        QStringList asked, warnings;
        // The return value tells a file that was read from a missing one; asked records each path
        // that gets this far.
        p->callbacks.loadFile = [&](const QString &path, QByteArray &data) {
            asked << path;
            if (path == QLatin1String("data.txt"))
                data = "a=1&b=two+words%21";
            else if (path == QLatin1String("doc.xml"))
                data = "<lesson><title>Step &amp; go</title></lesson>";
            else
                return false;
            return true;
        };
        p->callbacks.warning = [&](const QString &w) { warnings << w; };
        // No tick follows: the answers and both onLoad handlers are expected by the time start()
        // returns.
        p->start();
        // The path that climbs out of the directory must not be in this list: it is refused before
        // the host is asked to read anything.
        QCOMPARE(asked, QStringList({"data.txt", "doc.xml"}));
        // The file is form-encoded: a plus sign stands for a blank and %21 for an exclamation
        // mark.
        QCOMPARE(p->getVariable("b"), QStringLiteral("two words!"));
        // The refused load still calls onLoad, with false, so a script waiting for it is not left
        // hanging. The entity in the XML text has been decoded.
        QCOMPARE(p.log->traces, QStringList({"xml true Step & go", "vars false"}));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].contains("../secret.txt"));
        // refusedPath returns a reason, or an empty text for a path that may be used. The samples
        // cover an absolute path, a drive letter, a climb hidden in the middle of the path
        // (a/../../b ends one level above the start), a URL scheme and a backslash in place of the
        // slash.
        for (const char *bad : {"/etc/passwd", "C:\\x.txt", "a/../../b", "file:///etc/passwd", "..\\x"})
            QVERIFY2(!core::refusedPath(QString::fromLatin1(bad)).isEmpty(), bad);
        QVERIFY(core::refusedPath("lesson/data.txt").isEmpty());
    }

    // Reading a course file stays inside the movie's directory even where the name
    // looks harmless: a symbolic link out of it, or a pipe that would never end, is
    // not read.
    void readFileInStaysInTheDirectory()
    {
        QTemporaryDir outside, course;
        QVERIFY(outside.isValid() && course.isValid());
        // QVERIFY returns only from the lambda, so a failed open is reported but does not leave
        // the test function.
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(outside.filePath("secret.txt"), "secret");
        QVERIFY(QDir(course.path()).mkdir("data"));
        write(course.filePath("data/vars.txt"), "a=1");
        QVERIFY(QFile::link(outside.filePath("secret.txt"), course.filePath("link.txt")));
        // This link ends inside the directory and must be readable. Together with link.txt it
        // fixes the rule: what counts is where a link leads, not that it is a link.
        QVERIFY(QFile::link(course.filePath("data/vars.txt"), course.filePath("inside.txt")));
        // Opening a pipe for reading normally waits until a writer appears, and none ever does
        // here, so a reader that opens it without looking first would hang the test.
        QVERIFY(::mkfifo(QFile::encodeName(course.filePath("pipe.txt")).constData(), 0600) == 0);
        const struct {
            const char *name;
            bool read;
        } cases[] = {{"data/vars.txt", true}, {"inside.txt", true}, {"link.txt", false},
                     {"pipe.txt", false},     {"data", false},      {"missing.txt", false}};
        // On success the bytes are compared as well; inside.txt has to give the content of the
        // file it points to.
        for (const auto &c : cases) {
            QByteArray data;
            QCOMPARE(core::readFileIn(course.path(), QString::fromLatin1(c.name), data), c.read);
            if (c.read)
                QCOMPARE(data, QByteArray("a=1"));
        }
    }

    // An XMLSocket never reaches the network: a usable connect() is accepted and
    // fails on the next frame with onConnect(false) and a warning; a port below
    // 1024 is refused at once.
    void xmlSocketConnectionFails()
    {
        // connect takes the host and then the port, so the pushes name the port first. The start
        // is held back until the warning callback is set.
        TestPlayer p(scriptMovie(
            "push 's', 0, 'XMLSocket'; newobject; definelocal; push 's'; getvariable; push 'onConnect'; "
            "function - ok >e1; push 'connected ', 'ok'; getvariable; add2; trace; e1:; setmember; "
            "push 80, 'localhost', 2, 's'; getvariable; push 'connect'; callmethod; trace; "
            "push 8080, 'localhost', 2, 's'; getvariable; push 'connect'; callmethod; trace"), false);
        QStringList warnings;
        p->callbacks.warning = [&](const QString &w) { warnings << w; };
        p->start();
        // The first two entries are the return values of connect: false for port 80, true for port
        // 8080. The third comes from the handler, after the script has ended. Port 80 is turned
        // down by its return value alone, with no onConnect and no warning.
        QCOMPARE(p.log->traces, QStringList({"false", "true", "connected false"}));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].contains("localhost:8080"));
    }

    // XML text from a file is untrusted: nesting and node counts are bounded and
    // faults give the player's status codes, never a crash.
    void xmlParserFaultsAndLimits_data()
    {
        // The second column is the status that parseXml must report, 0 for a clean parse. An
        // element left open and an end tag of the wrong name share -9, while an end tag with
        // nothing open has its own code, -10.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        QTest::newRow("well formed") << "<a x='1'><b/>t<![CDATA[<c>]]><!-- n --></a>" << 0;
        QTest::newRow("unclosed element") << "<a><b></b>" << -9;
        QTest::newRow("stray end tag") << "</a>" << -10;
        QTest::newRow("mismatched end tag") << "<a></b>" << -9;
        QTest::newRow("unterminated attribute") << "<a x='1></a>" << -8;
        QTest::newRow("unterminated comment") << "<a><!-- x" << -5;
        QTest::newRow("unterminated CDATA") << "<a><![CDATA[x" << -2;
        // This row has 100000 levels of nesting, the next one 200000 elements side by side at a
        // single level. Both must end in the same status, so bounding the depth alone is not
        // enough.
        QTest::newRow("deep nesting") << QString("<a>").repeated(100000) << -7;
        QTest::newRow("too many nodes") << QString("<a/>").repeated(200000) << -7;
    }
    void xmlParserFaultsAndLimits()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QCOMPARE(core::parseXml(text, false).status, status);
    }

    // A runaway script is stopped with a reason, and the movie goes on.
    void limitsAbortTheScriptOnly_data()
    {
        // The reason is a regular expression, with bars between the limits that may strike first.
        // An empty reason means that no abort is required, and only the later frame is checked.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("reason");
        QTest::newRow("endless loop") << "top:; jump top" << "instruction budget|too much memory";
        QTest::newRow("endless recursion") << "function r >e; push 0, 'r'; callfunction; return; e:; push 0, 'r'; callfunction" << "call depth|for the stack";
        // Each pass doubles the text, so its length grows as 2, 4, 8 and so on, and the length
        // limit strikes after few instructions.
        QTest::newRow("string doubling") << "push 's', 'x'; setvariable; top:; push 's', 's'; getvariable; push 's'; getvariable; add2; setvariable; jump top"
                                         << "string too long";
        // The getter reads the property it serves, so each read starts another call. Recursion
        // through a getter has to meet the same limit as an ordinary call.
        QTest::newRow("getter calling itself") << "push 'o', 0; initobject; setvariable; push null; function - >g; push 'this'; getvariable; push 'p'; getmember; return; g:; push 'p', 3, 'o'; getvariable; push 'addProperty'; callmethod; pop; push 'o'; getvariable; push 'p'; getmember; trace"
                                               << "call depth|for the stack";
        // The 600 blocks all end at the one label e. The script may finish or be cut off; either
        // way the next frame has to run.
        QTest::newRow("nested with blocks") << QString("push 'o', 0; initobject; setvariable;") + QString("push 'o'; getvariable; with e;").repeated(600) + "e:" << "";
        QTest::newRow("uncaught throw") << "push 'oops'; throw" << "oops";
        // A long length alone holds nothing (its elements are holes); elements do.
        QTest::newRow("array flood") << "push 1, 1; initarray; store 1; pop; top:; push r:1, 1, r:1, 'concat'; callmethod; store 1; pop; jump top"
                                     << "too much memory|array too long";
        // The array has a length of 1000000 but no elements. Each reverse has to be charged for
        // its work, or a loop of few instructions could run for a very long time.
        QTest::newRow("sparse array walked") << "push 0; initarray; store 1; push 'length', 1000000; setmember; top:; push 0, r:1, 'reverse'; callmethod; pop; jump top"
                                             << "instruction budget|too much memory";
    }
    // The script under test sits in the first frame and a plain trace in the second. The
    // constructor runs the first and the tick moves on to the second, so its trace shows that the
    // abort ended one script and not the movie.
    void limitsAbortTheScriptOnly()
    {
        QFETCH(QString, source);
        QFETCH(QString, reason);
        SwfWriter w(8);
        w.doAction(actions(source));
        w.showFrame();
        w.doAction(actions("push 'still running'; trace"));
        w.showFrame();
        TestPlayer p(w.finish());
        if (!reason.isEmpty()) {
            QCOMPARE(p.log->aborts.size(), 1);
            // Deep recursion stops at the call limit, or earlier where stack frames are
            // large (sanitizer builds): either way with a reason.
            QVERIFY2(p.log->aborts.first().contains(QRegularExpression(reason)), qPrintable(p.log->aborts.first()));
        }
        p->tick();
        QVERIFY(p.log->traces.contains(QStringLiteral("still running")));
    }

    // Truncated and garbage action streams end the script quietly, never read past the tag.
    void malformedActionsAreSafe_data()
    {
        // The bytes go into the tag as they stand, without passing through the assembler that the
        // other tables use.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("length beyond end") << QByteArray::fromHex("96ff7f00");
        QTest::newRow("push cut short") << QByteArray::fromHex("96050006000000");
        QTest::newRow("jump far away") << QByteArray::fromHex("990200ff7f");
        QTest::newRow("function body beyond end") << QByteArray::fromHex("9b0700660000000ff0");
        QTest::newRow("constant index out of range") << QByteArray::fromHex("96020008c81700");
        QTest::newRow("try sizes beyond end") << QByteArray::fromHex("8f0900") + QByteArray::fromHex("07ffffffffffff00") + QByteArray::fromHex("00");
    }
    // Stage keeps what the player made of a value: the alignment letters in L, T, R, B
    // order, the scale mode by its name in any case, anything else as showAll.
    void stageSettings_data()
    {
        columns();
        // The value is inserted into the script unquoted, so a text has to bring its own quotes
        // while true arrives as a boolean. The script reads the member back after setting it,
        // which shows what Stage kept instead of what was assigned.
        auto set = [](const char *member, const char *value) {
            return QStringLiteral("push 'Stage'; getvariable; push '%1', %2; setmember; push 'Stage'; getvariable; push '%1'; getmember; trace")
                .arg(QLatin1String(member), QLatin1String(value));
        };
        addCase("align letters are reordered", set("align", "'bR'"), "RB");
        // Letters are matched in either case, each is kept once, and unknown ones are dropped: the
        // x and q disappear, and T, l, l become "LT".
        addCase("align keeps only known letters", set("align", "'xxTllq'"), "LT");
        // The boolean is turned into the text 'true' first; of its letters t and r count, u and e
        // do not.
        addCase("align of a boolean reads its letters", set("align", "true"), "TR");
        addCase("align without letters is empty", set("align", "'asdf'"), "");
        addCase("scale mode in any case", set("scaleMode", "'NOBORDER'"), "noBorder");
        // Two scripts are joined here to give two traces: exactFit is a known mode and is kept,
        // stretch is not and falls back to showAll.
        addCase("unknown scale mode is showAll", set("scaleMode", "'exactFit'") + QStringLiteral(";") +
                    set("scaleMode", "'stretch'"), "exactFit|showAll");
        addCase("defaults", "push 'Stage'; getvariable; push 'scaleMode'; getmember; trace; push 'Stage'; getvariable; push 'align'; getmember; trace", "showAll|");
    }
    void stageSettings() { runCase(); }

    // The movie is started and ticked once, and reaching the end is what passes the test. The log
    // is not compared, so a row may end with or without an abort reason.
    void malformedActionsAreSafe()
    {
        QFETCH(QByteArray, bytes);
        SwfWriter w(8);
        w.doAction(bytes);
        w.showFrame();
        TestPlayer p(w.finish());
        p->tick();
        QVERIFY(true);
    }

    // A movie that keeps growing what it holds has its scripts stopped, not the machine's memory.
    void movieHoldingTooMuchIsStopped()
    {
        // The script raises k once per run and stores its array under 'big' plus k. A fresh name
        // each time keeps the earlier arrays reachable, so collecting garbage cannot free them.
        // The array starts with one element and is joined to itself 18 times, which gives 2^18 =
        // 262144 elements.
        SwfWriter w(6); // undefined counts as 0
        // Each run keeps an array of 2^18 long texts: its elements count, its length alone would not.
        w.doAction(actions("push 'k', 'k'; getvariable; increment; setvariable\n"
                           "push '" + QString(64, QLatin1Char('x')) + "', 1; initarray; store 1; pop\n" +
                           QString("push r:1, 1, r:1, 'concat'; callmethod; store 1; pop\n").repeated(18) +
                           "push 'big', 'k'; getvariable; add2; push r:1; setvariable"));
        w.showFrame();
        w.showFrame();
        TestPlayer p(w.finish());
        // Looping over two frames runs the first frame's script on every second tick, so 12 ticks
        // allow six more runs after the one made by start.
        p->loop = true;
        for (int i = 0; i < 12; ++i)
            p->tick();
        QVERIFY(p->vm().scriptsDisabled());
        // There is one abort for the whole movie: once scripts are disabled, later passes do not
        // report the limit again.
        QCOMPARE(p.log->aborts.size(), 1);
        QVERIFY(p.log->aborts.first().contains(QStringLiteral("too much memory")));
        // Two further ticks cover a full pass over both frames. k would have risen if the script
        // had run again.
        const QString k = p->getVariable("k");
        p->tick();
        p->tick();
        QCOMPARE(p->getVariable("k"), k);
    }

    // Call runs another frame's scripts at once without moving the playhead; on a clip
    // made by createEmptyMovieClip (no frames at all) it does nothing.
    void callRunsAFrameScriptInPlace()
    {
        // stop holds the movie on the first frame, so "in sub" can only come from the call. It is
        // traced before "after", which shows that the called script finishes before the caller
        // goes on, and the current frame still reads 1. Calling into the empty clip e must leave
        // no abort behind.
        SwfWriter w(8);
        w.doAction(actions("stop; push 'sub'; call; push 'after'; trace; push '', 4; getproperty; trace\n"
                           "push 1, 'e', 2, '_root'; getvariable; push 'createEmptyMovieClip'; callmethod; pop; push 'e:1'; call"));
        w.showFrame();
        w.frameLabel(QStringLiteral("sub"));
        w.doAction(actions("push 'in sub'; trace"));
        w.showFrame();
        TestPlayer p(w.finish());
        QCOMPARE(p.log->aborts, QStringList());
        QCOMPARE(p.log->traces.join(QLatin1Char('|')), QStringLiteral("in sub|after|1"));
    }

    void setIntervalFiresOnTheMovieClock()
    {
        SwfWriter w(8, {0, 8000, 0, 6000}, 10); // 100 ms a frame
        // The call is setInterval(function, 250). It leaves the timer's id on top of the stack,
        // and the swap puts the name below it, the order setvariable expects. The script must run
        // only once, since a second run would set n back to 0 and start another timer.
        w.doAction(actions("push 'n', 0; setvariable\n"
                           "push 250; function - >e; push 'n', 'n'; getvariable; increment; setvariable; e:\n"
                           "push 2, 'setInterval'; callfunction; push 'id'; stackswap; setvariable"));
        w.showFrame();
        TestPlayer p(w.finish());
        for (int i = 0; i < 10; ++i)
            p->tick();
        QCOMPARE(p->getVariable("n"), QStringLiteral("4")); // 1000 ms / 250 ms
        // The timer is removed by the id that the script stored. Another 1000 ms of movie time
        // must then leave n at 4.
        p->vm().clearInterval(p->getVariable("id").toInt());
        for (int i = 0; i < 10; ++i)
            p->tick();
        QCOMPARE(p->getVariable("n"), QStringLiteral("4"));
    }

    // Objects no longer reachable are freed between frames; reachable ones survive.
    void garbageIsCollectedBetweenFrames()
    {
        // The object under 'keep' is held by a timeline variable. The second frame makes 10000
        // objects per run and drops each at once with pop, so nothing refers to them afterwards.
        SwfWriter w(8);
        w.doAction(actions("push 'keep', 'v', 'kept', 1; initobject; setvariable"));
        w.showFrame();
        w.doAction(actions("push 'i', 0; setvariable; top:; push 0, 'Object'; newobject; pop; push 'i', 'i'; getvariable; increment; setvariable; push 'i'; getvariable; push 10000; less2; if top; play"));
        w.showFrame();
        TestPlayer p(w.finish());
        p->loop = true;
        for (int i = 0; i < 12; ++i)
            p->tick();
        // Start and 12 ticks run the second frame six times, which makes 60000 objects in all. A
        // count below 10000 is less than a single run creates, so it can only hold if the dropped
        // objects are freed along the way.
        QVERIFY2(p->vm().heap().count() < 10000, qPrintable(QString::number(p->vm().heap().count())));
        QCOMPARE(p->getVariable("keep.v"), QStringLiteral("kept"));
        QCOMPARE(p.log->aborts, QStringList());
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The include below it
// brings in the moc output, which is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestAvm1)
#include "tst_avm1.moc"
