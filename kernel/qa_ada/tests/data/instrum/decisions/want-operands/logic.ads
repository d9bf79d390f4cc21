with Audit_Instrum;
package Logic is
   subtype Flag is Boolean;
   procedure Combine (Left, Right : Flag; N : Integer; R : out Boolean);
   procedure Five (A, B, C, D, E : Boolean; R : out Boolean);
   procedure Two (Done : Boolean; R : in out Boolean);
end Logic;
