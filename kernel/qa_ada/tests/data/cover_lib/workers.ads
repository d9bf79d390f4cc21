package Workers is
   function Run (N : Integer) return Integer;
end Workers;
