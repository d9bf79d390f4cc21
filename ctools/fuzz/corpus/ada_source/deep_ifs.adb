procedure P is
begin
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
if A then
null;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end if;
end P;
