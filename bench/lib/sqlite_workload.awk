# Writes an SQL workload of about n statements (awk -v n=600): tables, an index, inserts in a
# transaction, updates, deletes, joins, grouping, a view, a recursive query and string functions.
BEGIN {
  if (!n) n = 600
  print "create table t(a integer primary key, b real, c text, d integer);"
  print "create table u(k integer, v text);"
  print "create index ub on u(k);"
  print "create view w as select d, count(*) as n, sum(b) as s from t group by d;"
  print "begin;"
  rows = int(n / 3)
  for (i = 1; i <= rows; ++i) {
    printf "insert into t values(%d, %d.%d, 'text %d', %d);\n", i, i * 7 % 1000, i % 10, i, i % 13
    printf "insert into u values(%d, printf('%%08d', %d));\n", i % 50, i * 31
  }
  print "commit;"
  left = n - 2 * rows - 6
  for (i = 0; i < left; ++i) {
    m = i % 8
    if (m == 0) printf "select count(*), max(b), min(c) from t where d = %d;\n", i % 13
    else if (m == 1) printf "select t.a, u.v from t join u on u.k = t.a %% 50 where t.a < %d order by u.v limit 5;\n", i + 10
    else if (m == 2) printf "update t set b = b * 1.5 where a %% 17 = %d;\n", i % 17
    else if (m == 3) print "select d, n, round(s, 2) from w order by s desc limit 3;"
    else if (m == 4) printf "select upper(c), length(c), substr(c, 2, 3) from t where a between %d and %d;\n", i, i + 3
    else if (m == 5) printf "with recursive r(x) as (select 1 union all select x + 1 from r where x < %d) select sum(x * x) from r;\n", 20 + i % 30
    else if (m == 6) printf "delete from u where k = %d and v like '%%%d%%';\n", i % 50, i % 10
    else printf "select group_concat(v, ','), count(distinct k) from u where k < %d;\n", i % 50
  }
}
